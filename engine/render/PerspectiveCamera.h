#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Camera.h"

// Eases its orientation toward yaw and pitch and projects in perspective
// with the live window aspect.
class PerspectiveCamera : public Camera {
public:
    glm::quat lastOrientation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
    glm::vec3 lookAtSpot{0.0f, 0.0f, 0.0f};
    glm::vec3 lookAtOffset{0.0f, 0.0f, 0.0f};

    PerspectiveCamera();

    // Covers 0.15 x kel::deltaTimeCorrection of the remaining turn, then
    // looks one unit along the new forward vector.
    void update(Step* step) override;
    glm::mat4 getViewMatrix() override;
    // Reads the window size at every call, so a resize shows at the next draw.
    glm::mat4 getProjectionMatrix() override;

protected:
    // Slerps the transform's orientation from start toward the yaw and pitch
    // target and refreshes the three rotated vectors.
    void easeOrientation(const glm::quat& start);

    // Width over height of kel::window. A window without area (a minimised
    // one reports 0 x 0) has no aspect: the last one seen stands in, or 1,
    // so the matrices stay finite.
    float windowAspect();

private:
    float lastAspect = 1.0f;
};
