/*
 * Builds a depth-only program and, before each draw, sends the matrix stack's
 * model-view-projection matrix as its depthMVP uniform.
 */
#include "DepthMapShader.h"

#include <glm/gtc/type_ptr.hpp>

#include "GLSLConstants.h"
#include "MatrixStack.h"
#include "RenderOptions.h"

DepthMapShader::DepthMapShader() : Shader(vertexSource(), fragmentSource(), true) {}

std::string DepthMapShader::vertexSource() {
    return "#version 150\n"
           "#extension GL_ARB_explicit_attrib_location : enable\n"
           "layout(location = 1) in vec3 aVertexPosition;\n"
           "uniform mat4 depthMVP;\n"
           "void main(){\n"
           "gl_Position = depthMVP * vec4(aVertexPosition, 1.0);\n"
           "}\n";
}

std::string DepthMapShader::fragmentSource() {
    // gl_FragCoord.z is window-space depth, 0 at the near plane and 1 at the far plane under the
    // default depth range, stored in red.
    return "#version 150\n"
           "#extension GL_ARB_explicit_attrib_location : enable\n"
           "layout(location = 0) out vec4 fragmentdepth;\n"
           "void main(){\n"
           "fragmentdepth = vec4(gl_FragCoord.z, 0, 0, 1);\n"
           "}\n";
}

void DepthMapShader::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    glm::mat4 depthMvp = matrixStack->getMVP();
    // The location comes from the program in renderOptions->shader, while glUniform writes to the
    // program in use, so that program must be the one bound; an unknown name gives -1, which GL
    // ignores.
    GLint location = glGetUniformLocation(renderOptions->shader->programId, GLSL_DEPTH_MVP.c_str());
    // GL_FALSE because glm stores matrices column-major, as GL expects, so no transpose is needed.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(depthMvp));
}
