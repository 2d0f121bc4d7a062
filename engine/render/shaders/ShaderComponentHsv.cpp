#include "ShaderComponentHsv.h"

#include <cmath>
#include <limits>

#include <GL/glew.h>

#include "GLSLConstants.h"
#include "RenderOptions.h"
#include "Shader.h"

namespace {

GLint location(RenderOptions* renderOptions, const std::string& name) {
    return glGetUniformLocation(renderOptions->shader->programId, name.c_str());
}

// What subtracting 1.0 while the hue is above 1.0 leaves, in one step. Below
// 2^24 every such subtraction is exact, so the result is the hue minus a whole
// number of turns in (0, 1]: fmod gives it exactly. From 2^23 on every float is
// a whole number and the loop, where it ends at all, ends at 1.0, as here.
// Infinity has no such remainder and takes the same 1.0; NaN and values of 1.0
// or less stay as they are.
float reduceHue(float hue) {
    if (!(hue > 1.0f)) {
        return hue;
    }
    if (hue == std::numeric_limits<float>::infinity()) {
        return 1.0f;
    }
    float remainder = std::fmod(hue, 1.0f);
    return remainder == 0.0f ? 1.0f : remainder;
}

}  // namespace

ShaderComponentHsv::ShaderComponentHsv(BaseComponentShader* owner) : ShaderComponent(owner) {}

std::string ShaderComponentHsv::vertexDeclarations() { return GLSL_DEFINE + SHADER_COMPONENT_HSV + GLSL_ENDL; }

std::string ShaderComponentHsv::fragmentDeclarations() {
    return GLSL_DEFINE + SHADER_COMPONENT_HSV + GLSL_ENDL +
           "uniform float " + GLSL_HUE + GLSL_SEMI_ENDL +
           "uniform float " + GLSL_SATURATION + GLSL_SEMI_ENDL +
           "uniform float " + GLSL_VALUE + GLSL_SEMI_ENDL;
}

std::string ShaderComponentHsv::vertexBody() { return GLSL_EMPTY; }

std::string ShaderComponentHsv::fragmentBody() { return GLSL_EMPTY; }

// The hue lands in the red place, saturation in green, value in blue.
std::string ShaderComponentHsv::outColorModifier() {
    return "// convert current outColor to HSV" + GLSL_ENDL +
           "vec4 hsvOutColor = outColor" + GLSL_SEMI_ENDL +
           "{vec4 hsvK = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0)" + GLSL_SEMI_ENDL +
           "vec4 hsvP = mix(vec4(hsvOutColor.bg, hsvK.wz), vec4(hsvOutColor.gb, hsvK.xy), "
           "step(hsvOutColor.b, hsvOutColor.g))" + GLSL_SEMI_ENDL +
           "vec4 hsvQ = mix(vec4(hsvP.xyw, hsvOutColor.r), vec4(hsvOutColor.r, hsvP.yzx), "
           "step(hsvP.x, hsvOutColor.r))" + GLSL_SEMI_ENDL +
           "float hsvD = hsvQ.x - min(hsvQ.w, hsvQ.y)" + GLSL_SEMI_ENDL +
           // Keeps the divisions finite for grey and black.
           "float hsvE = 1.0e-10" + GLSL_SEMI_ENDL +
           "hsvOutColor = vec4(abs(hsvQ.z + (hsvQ.w - hsvQ.y) / (6.0 * hsvD + hsvE)), hsvD / (hsvQ.x + hsvE), "
           "hsvQ.x, 1)" + GLSL_SEMI_ENDL +
           "}" + GLSL_SEMI_ENDL +
           "// modify hsv here" + GLSL_ENDL +
           "hsvOutColor.r += " + GLSL_HUE + GLSL_SEMI_ENDL +
           "hsvOutColor.g *= " + GLSL_SATURATION + GLSL_SEMI_ENDL +
           "hsvOutColor.b *= " + GLSL_VALUE + GLSL_SEMI_ENDL +
           "// convert back" + GLSL_ENDL +
           "{vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0)" + GLSL_SEMI_ENDL +
           "vec3 p = abs(fract(hsvOutColor.xxx + K.xyz) * 6.0 - K.www)" + GLSL_SEMI_ENDL +
           "vec3 rgbOutColor =  hsvOutColor.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), hsvOutColor.y)" +
           GLSL_SEMI_ENDL +
           GLSL_OUT_COLOR + " = vec4(rgbOutColor.rgb, outColor.w)" + GLSL_SEMI_ENDL +
           "}" + GLSL_SEMI_ENDL;
}

void ShaderComponentHsv::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions,
                                           NodeRenderable* node) {
    hue = reduceHue(hue);
    glUniform1f(location(renderOptions, GLSL_HUE), hue);
    glUniform1f(location(renderOptions, GLSL_SATURATION), saturation);
    glUniform1f(location(renderOptions, GLSL_VALUE), value);
}

void ShaderComponentHsv::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    if (dirty) {
        configureUniforms(matrixStack, renderOptions, node);
        dirty = false;
    }
}

void ShaderComponentHsv::setHue(float h) {
    hue = h;
    makeDirty();
}

void ShaderComponentHsv::setSaturation(float s) {
    saturation = s;
    makeDirty();
}

void ShaderComponentHsv::setValue(float v) {
    value = v;
    makeDirty();
}
