#include "ShaderComponentTexture.h"

#include <string>

#include <GL/glew.h>

#include "BaseComponentShader.h"
#include "GLSLConstants.h"
#include "MeshInterface.h"
#include "RenderOptions.h"
#include "SpriteMesh.h"
#include "Texture.h"

namespace {

// The generated GLSL declares this many sampler elements.
const int sampledTextures = 5;

// A unit nothing binds a texture to (every GL 3.2 context has at least 16).
// Software GL samples every element of the array whatever numTextures says;
// an element left on unit 0 samples the mesh's first texture once more at
// full cost, one on an empty unit next to nothing. No draw uses the values.
const int idleUnit = 15;

GLint location(RenderOptions* renderOptions, const std::string& name) {
    return glGetUniformLocation(renderOptions->shader->programId, name.c_str());
}

// Elements are looked up by their own names: elements past the array then get
// -1, where "first location plus i" could hit an unrelated uniform.
GLint samplerLocation(RenderOptions* renderOptions, int index) {
    return location(renderOptions, GLSL_TEXTURE_SAMPLER + "[" + std::to_string(index) + "]");
}

}  // namespace

ShaderComponentTexture::ShaderComponentTexture(BaseComponentShader* owner) : ShaderComponent(owner) {}

std::string ShaderComponentTexture::vertexDeclarations() { return GLSL_DEFINE + TEXTURE_COMPONENT + GLSL_ENDL; }

std::string ShaderComponentTexture::fragmentDeclarations() {
    return GLSL_DEFINE + TEXTURE_COMPONENT + GLSL_ENDL +
           "uniform sampler2D " + GLSL_TEXTURE_SAMPLER + "[" + std::to_string(sampledTextures) + "]" +
           GLSL_SEMI_ENDL +
           "uniform int " + GLSL_NUM_TEXTURES + GLSL_SEMI_ENDL;
}

std::string ShaderComponentTexture::vertexBody() { return GLSL_EMPTY; }

// The first texture alone, each further one mixed in at one half.
std::string ShaderComponentTexture::fragmentBody() {
    std::string text = "if(" + GLSL_NUM_TEXTURES + " > 0){" + GLSL_ENDL;
    for (int i = 0; i < sampledTextures; ++i) {
        const std::string index = std::to_string(i);
        const std::string sample = "texture(" + GLSL_TEXTURE_SAMPLER + "[" + index + "], " + GLSL_FRAG_UV + ").rgba";
        text += GLSL_TAB + "if (" + GLSL_NUM_TEXTURES + " > " + index + "){" + GLSL_ENDL;
        if (i == 0) {
            text += GLSL_TAB + GLSL_TAB + "modFrag = " + sample + GLSL_SEMI_ENDL;
        } else {
            text += GLSL_TAB + GLSL_TAB + "modFrag = mix(modFrag, " + sample + ", 0.5)" + GLSL_SEMI_ENDL;
        }
        text += GLSL_TAB + "}" + GLSL_ENDL;
    }
    text += "}" + GLSL_ENDL;
    return text;
}

std::string ShaderComponentTexture::outColorModifier() { return GLSL_OUT_COLOR + " *= modFrag" + GLSL_SEMI_ENDL; }

void ShaderComponentTexture::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions,
                                               NodeRenderable* node) {
    MeshInterface* mesh = dynamic_cast<MeshInterface*>(node);
    if (mesh == nullptr) {
        glUniform1i(location(renderOptions, GLSL_NUM_TEXTURES), 0);
        return;
    }
    const int n = static_cast<int>(mesh->textures.size());
    glUniform1i(location(renderOptions, GLSL_NUM_TEXTURES), n);
    for (int i = 0; i < n; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, mesh->textures[static_cast<size_t>(i)]->textureId);
        glUniform1i(samplerLocation(renderOptions, i), i);
    }
    int used = n;
    // The frame goes one unit past the next free one; unit n stays unbound.
    SpriteMesh* sprite = dynamic_cast<SpriteMesh*>(node);
    if (sprite != nullptr && sprite->animatedTexture != nullptr) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(n + 1));
        glBindTexture(GL_TEXTURE_2D, sprite->animatedTexture->textureId);
        glUniform1i(samplerLocation(renderOptions, n), n + 1);
        glUniform1i(location(renderOptions, GLSL_NUM_TEXTURES), n + 1);
        used = n + 1;
    }
    for (int i = used; i < sampledTextures; ++i) {
        glUniform1i(samplerLocation(renderOptions, i), idleUnit);
    }
}

// Every draw: the textures and the model matrix belong to the mesh being drawn.
void ShaderComponentTexture::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    configureUniforms(matrixStack, renderOptions, node);
    if (owner != nullptr) {
        owner->configureUniforms(matrixStack, renderOptions, node);
    }
}
