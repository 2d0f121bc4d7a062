/*
 * Shader programs for render tests, each checked by where a mesh lands or what colour it shows.
 * MvpShader uploads the matrix stack's model-view-projection matrix on every clean call, and its
 * two subclasses only supply the GLSL sources: FlatShader bakes a constant colour into the
 * fragment code, and TexturedShader samples a texture through the vertex UVs. makeLitShader builds
 * a separate program that reads every field of the light array.
 */
#pragma once

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "DrawHelpers.h"
#include "GLSLConstants.h"
#include "MatrixStack.h"
#include "RenderOptions.h"
#include "Shader.h"

// Sends "MVP" at every draw, so where a mesh lands shows the matrices it was drawn with.
class MvpShader : public Shader {
public:
    MvpShader(const std::string& vert, const std::string& frag) : Shader(vert, frag, true) {}
    // The "MVP" location is looked up in the program named by the render options, not in this
    // object. A program without that uniform gets location -1, which glUniformMatrix4fv silently
    // ignores.
    void clean(MatrixStack* ms, RenderOptions* ro, NodeRenderable* node) override {
        glm::mat4 mvp = ms->getMVP();
        glUniformMatrix4fv(glGetUniformLocation(ro->shader->programId, "MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
    }
};

// One flat colour.
class FlatShader : public MvpShader {
public:
    // std::to_string prints six decimals, so for example 1 becomes "1.000000", a valid GLSL float
    // literal. The colour is fixed when the program is built and cannot change afterwards.
    FlatShader(float r, float g, float b)
        : MvpShader("#version 150\n"
                    "in vec3 aVertexPosition;\n"
                    "uniform mat4 MVP;\n"
                    "void main(){ gl_Position = MVP * vec4(aVertexPosition, 1.0); }\n",
                    "#version 150\n"
                    "out vec4 outColor;\n"
                    "void main(){ outColor = vec4(" +
                        std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", 1.0); }\n") {}
};

// The texture bound to unit 0, through the vertices' UVs.
class TexturedShader : public MvpShader {
public:
    // The sampler "tex" is never assigned, so it keeps GL's default value 0 and reads texture unit
    // 0.
    TexturedShader()
        : MvpShader("#version 150\n"
                    "in vec3 aVertexPosition;\n"
                    "in vec2 aVertexUVs;\n"
                    "out vec2 uv;\n"
                    "uniform mat4 MVP;\n"
                    "void main(){ uv = aVertexUVs; gl_Position = MVP * vec4(aVertexPosition, 1.0); }\n",
                    "#version 150\n"
                    "in vec2 uv;\n"
                    "uniform sampler2D tex;\n"
                    "out vec4 outColor;\n"
                    "void main(){ outColor = texture(tex, uv); }\n") {}
};

// A program that reads every member of the lights array, so none is optimised away.
inline Shader* makeLitShader() {
    // The caller owns the returned Shader. Positions pass through untransformed. The fragment code
    // uses lights and numLights without declaring them, so it relies on GLSL_LIGHT_STRUCT for
    // those declarations. Summing every field into outColor keeps each one live.
    return new Shader(
        "#version 150\n"
        "in vec3 aVertexPosition;\n"
        "void main(){ gl_Position = vec4(aVertexPosition, 1.0); }\n",
        std::string("#version 150\n") + GLSL_LIGHT_STRUCT +
            "out vec4 outColor;\n"
            "void main(){ vec3 c = vec3(0.0); float f = 0.0;\n"
            " for (int i = 0; i < numLights; ++i) { c += lights[i].position + lights[i].intensities;\n"
            "  f += float(lights[i].type) + lights[i].ambientCoefficient + lights[i].attenuation + lights[i].cutoff; }\n"
            " outColor = vec4(c, f); }\n",
        true);
}
