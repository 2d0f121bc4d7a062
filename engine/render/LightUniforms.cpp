/*
 * Sends lights to the shader's uniform arrays, but only what changed. The last-sent copies live on
 * each Light, and the last count lives on RenderOptions. configureLights compares against them,
 * marks a light dirty on any difference, and sends all six fields of each dirty light under names
 * from getArrayUniformName. glUniform writes to the program in use, so renderOptions->shader's
 * program must be the bound one for the looked-up locations to apply.
 */
#include "LightUniforms.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <GL/glew.h>

#include "GLSLConstants.h"
#include "Light.h"
#include "MeshInterface.h"
#include "RenderOptions.h"
#include "Shader.h"

// Only the first ']' counts: "a[].b" with index 2 gives "a[2].b".
std::string getArrayUniformName(std::string name, unsigned long index) {
    size_t p = name.find(']');
    if (p == std::string::npos) {
        throw std::runtime_error("string not an array reference");
    }
    // 32 bytes hold any unsigned long in decimal, which is at most 20 digits.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lu", index);
    return name.substr(0, p) + digits + name.substr(p);
}

namespace {

bool valuesChanged(const Light* l) {
    return l->type != l->lastType || l->intensities != l->lastIntensities ||
           l->ambientCoefficient != l->lastAmbientCoefficient || l->attenuation != l->lastAttenuation ||
           l->cutoff != l->lastCutoff;
}

GLint location(RenderOptions* options, const std::string& name) {
    return glGetUniformLocation(options->shader->programId, name.c_str());
}

}  // namespace

void configureLights(RenderOptions* renderOptions, NodeRenderable* node) {
    // Options without a light list (those Game::draw builds) light nothing.
    if (dynamic_cast<MeshInterface*>(node) == nullptr || renderOptions->lights == nullptr) {
        return;
    }
    std::vector<Light*>& lights = *renderOptions->lights;
    int n = static_cast<int>(lights.size());
    // The count is sent only when it changes: with 7 lights it sends 5 once, and the loop below
    // stops after index 4.
    if (n != renderOptions->lastLightCount) {
        renderOptions->lastLightCount = n;
        // Entries past the shader's array do not exist; never claim them.
        glUniform1i(location(renderOptions, GLSL_NUM_LIGHTS), std::min(n, MAX_LIGHTS));
    }
    for (int i = 0; i < n && i < MAX_LIGHTS; ++i) {
        Light* l = lights[i];
        glm::vec3 w = l->getWorldPos();
        // The comparison is exact, so any move at all resends the light.
        if (w.x != l->lastWorldPosition.x || w.y != l->lastWorldPosition.y || w.z != l->lastWorldPosition.z) {
            l->lastWorldPosition = w;
            l->dirty = true;
        }
        // The copies take the new values here, so the next call compares against what is about to
        // be sent.
        if (valuesChanged(l)) {
            l->lastType = l->type;
            l->lastIntensities = l->intensities;
            l->lastAmbientCoefficient = l->ambientCoefficient;
            l->lastAttenuation = l->attenuation;
            l->lastCutoff = l->cutoff;
            l->dirty = true;
        }
        if (!l->dirty) {
            continue;
        }
        unsigned long index = static_cast<unsigned long>(i);
        glUniform1i(location(renderOptions, getArrayUniformName(GLSL_LIGHTS + "[].type", index)), l->type);
        glUniform3f(location(renderOptions, getArrayUniformName(GLSL_LIGHTS_POSITION, index)), w.x, w.y, w.z);
        glUniform3f(location(renderOptions, getArrayUniformName(GLSL_LIGHTS_INTENSITIES, index)), l->intensities.x,
                    l->intensities.y, l->intensities.z);
        glUniform1f(location(renderOptions, getArrayUniformName(GLSL_LIGHTS + "[].ambientCoefficient", index)),
                    l->ambientCoefficient);
        glUniform1f(location(renderOptions, getArrayUniformName(GLSL_LIGHTS + "[].attenuation", index)),
                    l->attenuation);
        glUniform1f(location(renderOptions, getArrayUniformName(GLSL_LIGHTS + "[].cutoff", index)), l->cutoff);
        l->dirty = false;
    }
}
