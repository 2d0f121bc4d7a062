/*
 * Orthographic camera placed at its transform's position. The view looks one forward vector ahead,
 * and the projection is the fixed box given at construction.
 */
#include "OrthographicCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Transform.h"

OrthographicCamera::OrthographicCamera(float left, float right, float bottom, float top, float nearClip,
                                       float farClip)
    : left(left), top(top), bottom(bottom), right(right) {
    this->nearClip = nearClip;
    this->farClip = farClip;
    // Only forward is set here; the up vector used by the view comes from the base class.
    forwardVectorRotated = glm::vec3(0.0f, 0.0f, 1.0f);
}

void OrthographicCamera::update(Step* step) {}

glm::mat4 OrthographicCamera::getViewMatrix() {
    glm::vec3 eye = transform->getTranslationVector();
    return glm::lookAtRH(eye, eye + forwardVectorRotated, upVectorRotated);
}

glm::mat4 OrthographicCamera::getProjectionMatrix() {
    // The NO form maps the near and far planes to -1 and 1 in depth.
    return glm::orthoRH_NO(left, right, bottom, top, nearClip, farClip);
}
