/*
 * Declares a light whose only addition to Light is its constructor.
 */
#pragma once

#include "Light.h"

class PointLight : public Light {
public:
    PointLight(glm::vec3 position, glm::vec3 intensities, float ambientCoefficient, float attenuation, float cutoff);
};
