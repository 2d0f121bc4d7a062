#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PerspectiveCamera.h"
#include "Rectangle.h"

class ShiftKiddie;

// Frames a weighted set of nodes from straight above. Targets fade in while
// active and out once game code clears their flag; faded ones are dropped.
class FollowCamera : public PerspectiveCamera {
public:
    struct Target {
        glm::vec3 lastPosition{0.0f, 0.0f, 0.0f};
        ShiftKiddie* node = nullptr;  // not owned
        float weight = 0.0f;          // 0 to 1
        bool active = false;
    };

    // Start orientation of the latest update; PerspectiveCamera's field of
    // the same name is left alone.
    glm::quat lastOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Target> targets;
    float buffer;       // margin on every side of each target
    glm::vec3 offset;   // added to the framed point twice
    float minimumZoom;  // smallest framed height
    bool useBounds;
    kel::Rectangle bounds;  // y grows upward

    // The three trailing values are not used.
    FollowCamera(float buffer, glm::vec3 offset, float, float, float);

    void update(Step* step) override;
    // Looks at lookAtSpot; lookAtOffset plays no part here.
    glm::mat4 getViewMatrix() override;
};
