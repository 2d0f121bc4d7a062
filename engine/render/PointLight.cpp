/*
 * Gives each point light a new Transform of its own and passes the other arguments on to Light.
 */
#include "PointLight.h"

#include "Transform.h"

PointLight::PointLight(glm::vec3 position, glm::vec3 intensities, float ambientCoefficient, float attenuation,
                       float cutoff)
    : Light(new Transform(), position, intensities, ambientCoefficient, attenuation, cutoff) {}
