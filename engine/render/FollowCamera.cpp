/*
 * Frames weighted targets from above: each update refreshes active targets' positions, drops faded
 * inactive ones, spans a margined box over all of them, steps their weights, fits the box inside
 * bounds when asked, and sets the camera's distance so the box fills the view; getViewMatrix looks
 * from there at lookAtSpot.
 */
#include "FollowCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "ShiftKiddie.h"
#include "Transform.h"

FollowCamera::FollowCamera(float buffer, glm::vec3 offset, float, float, float)
    : buffer(buffer), offset(offset), minimumZoom(10.0f), useBounds(false), bounds(0.0f, 0.0f, 0.0f, 0.0f) {}

void FollowCamera::update(Step* step) {
    lastOrientation = transform->orientation;
    easeOrientation(lastOrientation);

    lookAtSpot = glm::vec3(0.0f, 0.0f, 0.0f);
    float minX = 1e10f;
    float minY = 1e10f;
    float maxX = -1e10f;
    float maxY = -1e10f;

    // From the back, so an erase leaves the entries still to visit in place.
    for (size_t i = targets.size(); i-- > 0;) {
        Target& target = targets.at(i);
        if (!target.active) {
            // An inactive target stays in the box at its last recorded position until its weight
            // is at most 0.001.
            if (target.weight <= 0.001f) {
                targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
            }
        } else {
            target.lastPosition = target.node->getWorldPos();
        }
    }

    // The weight scales the coordinates themselves, so a fading target pulls
    // the box toward the origin as it goes.
    for (size_t i = 0; i < targets.size(); ++i) {
        Target& target = targets.at(i);
        const glm::vec3& p = target.lastPosition;
        float w = target.weight;
        minX = std::min(minX, (p.x - buffer) * w);
        maxX = std::max(maxX, (p.x + buffer) * w);
        minY = std::min(minY, (p.y - buffer) * w);
        maxY = std::max(maxY, (p.y + buffer) * w);
        // Weights step after the box is built, so a new target first counts at weight 0, as a
        // point at the origin; from 0 it reaches 1 in about 20 updates, and from 1 it fades to
        // removal in about 100.
        if (target.active) {
            target.weight = std::min(w + 0.05f, 1.0f);
        } else {
            target.weight = std::max(w - 0.01f, 0.0f);
        }
    }

    lookAtSpot = glm::vec3(minX + offset.x, minY + offset.y, offset.z);
    float boxWidth = maxX - minX;
    float boxHeight = maxY - minY;

    if (useBounds) {
        if (bounds.height != 0.0f) {
            if (bounds.y > lookAtSpot.y) {
                lookAtSpot.y = bounds.y;
            }
            if (lookAtSpot.y + boxHeight > bounds.y + bounds.height) {
                lookAtSpot.y -= (lookAtSpot.y + boxHeight) - (bounds.y + bounds.height);
            }
            // A box taller than the bounds ends here: with bounds y 0 and height 10, a box at y -2
            // of height 12 is raised to 0, moved back to -2 to fit its top, then cut to height 10
            // at y 0.
            if (bounds.y > lookAtSpot.y) {
                boxHeight -= bounds.y - lookAtSpot.y;
                lookAtSpot.y = bounds.y;
            }
        }
        if (bounds.width != 0.0f) {
            if (bounds.x > lookAtSpot.x) {
                lookAtSpot.x = bounds.x;
            }
            if (lookAtSpot.x + boxWidth > bounds.x + bounds.width) {
                lookAtSpot.x -= (lookAtSpot.x + boxWidth) - (bounds.x + bounds.width);
            }
            if (bounds.x > lookAtSpot.x) {
                boxWidth -= bounds.x - lookAtSpot.x;
                lookAtSpot.x = bounds.x;
            }
        }
    }

    // The height of world to frame.
    float boxAspect = boxWidth / boxHeight;
    float aspect = windowAspect();
    float zoom;
    // Example: a 20 by 5 box at aspect 1.78 frames by width, a height of about 11.2.
    if (boxAspect > aspect) {
        zoom = boxWidth / aspect;
    } else {
        zoom = boxHeight;
    }
    // The negated test also sends a NaN zoom to minimumZoom.
    if (!(zoom > minimumZoom)) {
        zoom = minimumZoom;
    }

    lookAtSpot += glm::vec3(boxWidth * 0.5f, boxHeight * 0.5f, 0.0f);
    lookAtSpot += offset;

    // At a 60 degree field of view, a zoom of 10 puts the camera about 8.66 away.
    float distance = zoom / (2.0f * std::tan(fieldOfView * 0.017453292f * 0.5f));
    transform->translationVector = glm::vec3(lookAtSpot.x, lookAtSpot.y, distance);
    transform->translationDirty = true;
    transform->modelDirty = true;
}

glm::mat4 FollowCamera::getViewMatrix() {
    return glm::lookAtRH(transform->getTranslationVector(), lookAtSpot, upVectorRotated);
}
