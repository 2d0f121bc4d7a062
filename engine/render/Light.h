#pragma once

#include <glm/glm.hpp>

#include "ShiftKiddie.h"

class Transform;

// Light parameters as the lighting shader code reads them. Owns its transform.
class Light : public ShiftKiddie {
public:
    int type = 0;  // 1: directional; anything else: a point light
    glm::vec3 intensities;
    float ambientCoefficient;
    float attenuation;
    float cutoff;

    // The values as last sent, and whether they are to be sent again.
    int lastType = 0;
    glm::vec3 lastIntensities;
    float lastAmbientCoefficient;
    float lastAttenuation;
    float lastCutoff;
    glm::vec3 lastWorldPosition;
    bool dirty = true;

    Light(Transform* transform, glm::vec3 position, glm::vec3 intensities, float ambientCoefficient, float attenuation,
          float cutoff);
    ~Light() override;
};
