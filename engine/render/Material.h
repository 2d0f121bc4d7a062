#pragma once

#include <glm/glm.hpp>

#include "NodeResource.h"

// Shininess and specular colour carried by meshes; no GPU state.
class Material : public NodeResource {
public:
    float shininess;
    glm::vec3 specularColor;

    Material(float shininess, glm::vec3 specularColor);

    // Nothing to load: the loaded flag stays false.
    void load() override;
    void unload() override;
};
