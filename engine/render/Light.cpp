/*
 * Builds a light around a given transform, which the light takes and deletes when it is destroyed.
 */
#include "Light.h"

#include "Transform.h"

Light::Light(Transform* t, glm::vec3 position, glm::vec3 intensities, float ambientCoefficient, float attenuation,
             float cutoff)
    : intensities(intensities),
      ambientCoefficient(ambientCoefficient),
      attenuation(attenuation),
      cutoff(cutoff),
      lastIntensities(intensities),
      lastAmbientCoefficient(ambientCoefficient),
      lastAttenuation(attenuation),
      lastCutoff(cutoff) {
    transform = t;
    transform->translate(position.x, position.y, position.z, false);
    // The last values start equal to the current ones, but dirty starts true, so the first
    // configureLights call still sends them all.
    lastWorldPosition = getWorldPos();
}

Light::~Light() {
    delete transform;
    transform = nullptr;
}
