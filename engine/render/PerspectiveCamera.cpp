/*
 * Eases the transform toward the yaw and pitch angles at each update, then builds view and
 * projection matrices from the eased vectors and the live window aspect.
 */
#include "PerspectiveCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Kel.h"
#include "Transform.h"

namespace {
// This is π/180, so 90 degrees gives about 1.5708 radians.
const float degreesToRadians = 0.017453292f;
}

PerspectiveCamera::PerspectiveCamera() {}

void PerspectiveCamera::easeOrientation(const glm::quat& start) {
    glm::quat target(1.0f, 0.0f, 0.0f, 0.0f);
    target = glm::rotate(target, yaw * degreesToRadians, upVectorLocal);
    // Pitch turns about the right axis of the already yawed frame, because each rotate composes on
    // the right.
    target = glm::rotate(target, pitch * degreesToRadians, rightVectorLocal);

    // With a correction of 1, each update covers 15% of the angle left, so the turn slows as it
    // closes.
    float t = 0.15f * static_cast<float>(kel::deltaTimeCorrection);
    glm::quat eased = glm::slerp(start, target, t);

    transform->orientation = eased;
    // Both flags are raised because the orientation was written directly.
    transform->orientationDirty = true;
    transform->modelDirty = true;

    forwardVectorRotated = eased * forwardVectorLocal;
    rightVectorRotated = eased * rightVectorLocal;
    upVectorRotated = eased * upVectorLocal;
}

void PerspectiveCamera::update(Step* step) {
    lastOrientation = transform->orientation;
    easeOrientation(lastOrientation);
    lookAtSpot = transform->getTranslationVector() + forwardVectorRotated;
}

glm::mat4 PerspectiveCamera::getViewMatrix() {
    return glm::lookAtRH(transform->getTranslationVector(), lookAtSpot + lookAtOffset, upVectorRotated);
}

glm::mat4 PerspectiveCamera::getProjectionMatrix() {
    return glm::perspectiveRH_NO(fieldOfView * degreesToRadians, windowAspect(), nearClip, farClip);
}

float PerspectiveCamera::windowAspect() {
    int width = 0;
    int height = 0;
    glfwGetWindowSize(kel::window, &width, &height);
    if (width > 0 && height > 0) {
        lastAspect = static_cast<float>(width) / static_cast<float>(height);
    }
    return lastAspect;
}
