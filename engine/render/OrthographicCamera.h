#pragma once

#include "Camera.h"

// A fixed orthographic view along +z. Seen from its default place, world +x
// runs to the left of the screen.
class OrthographicCamera : public Camera {
public:
    float left;
    float top;
    float bottom;
    float right;

    OrthographicCamera(float left, float right, float bottom, float top, float nearClip, float farClip);

    // Nothing to ease: the view stays as game code leaves it.
    void update(Step* step) override;
    glm::mat4 getViewMatrix() override;
    glm::mat4 getProjectionMatrix() override;
};
