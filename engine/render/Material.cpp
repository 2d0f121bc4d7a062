/*
 * Stores a material's shininess and specular colour; load and unload have no work to do.
 */
#include "Material.h"

Material::Material(float shininess, glm::vec3 specularColor)
    : NodeResource(true), shininess(shininess), specularColor(specularColor) {}

void Material::load() {}

void Material::unload() {}
