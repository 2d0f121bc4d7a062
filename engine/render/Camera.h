#pragma once

#include <glm/glm.hpp>

#include "NodeTransformable.h"
#include "NodeUpdatable.h"

// A node that yields view and projection matrices. Game code steers a camera
// through its public fields and its transform; there are no setters.
// The local basis is forward +x, up +y, right +z.
class Camera : public virtual NodeUpdatable, public virtual NodeTransformable {
public:
    glm::vec3 forwardVectorLocal{1.0f, 0.0f, 0.0f};
    glm::vec3 forwardVectorRotated{1.0f, 0.0f, 0.0f};
    glm::vec3 upVectorLocal{0.0f, 1.0f, 0.0f};
    glm::vec3 upVectorRotated{0.0f, 1.0f, 0.0f};
    glm::vec3 rightVectorLocal{0.0f, 0.0f, 1.0f};
    glm::vec3 rightVectorRotated{0.0f, 0.0f, 1.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float pitch = 0.0f;         // degrees about rightVectorLocal
    float yaw = 0.0f;           // degrees about upVectorLocal
    float nearClip = 1.0f;
    float farClip = 100.0f;

    // Stands on a transform of its own at (-5, 3, 0), identity orientation.
    Camera();
    // Deletes the camera's transform.
    ~Camera() override;

    // The camera owns its transform: a copy would delete it twice.
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    virtual glm::mat4 getViewMatrix() = 0;
    virtual glm::mat4 getProjectionMatrix() = 0;
};
