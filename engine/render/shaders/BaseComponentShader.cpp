/*
 * Generates, compiles and feeds a GLSL 150 program from a list of shader components. compileShader
 * first drops any old program, then builds both sources and links them. A geometry component, if
 * set, is added too. Each template writes its fixed inputs and matrix uniforms, then pastes each
 * component's text in list order. At draw time clean uploads the four matrices only while isDirty
 * is set, then calls every component's clean on each call.
 */
#include "BaseComponentShader.h"

#include <glm/gtc/type_ptr.hpp>

#include "GLSLConstants.h"
#include "MatrixStack.h"
#include "RenderOptions.h"
#include "ShaderComponent.h"
#include "ShaderComponentGeometry.h"

BaseComponentShader::BaseComponentShader(bool autoRelease) : Shader(autoRelease) {}

BaseComponentShader::~BaseComponentShader() {
    // The components are owned and deleted here; the geometry component is not.
    for (ShaderComponent* component : components) {
        delete component;
    }
    components.clear();
}

void BaseComponentShader::compileShader() {
    // The steps of unload; loaded is cleared in any case so the load below compiles.
    Shader::unload();
    loaded = false;
    if (geometryComponent != nullptr) {
        std::string geom = geometryComponent->geometrySource();
        std::string frag = buildFragmentShader();
        std::string vert = buildVertexShader();
        loadFromSource(vert, frag, geom);
    } else {
        std::string frag = buildFragmentShader();
        std::string vert = buildVertexShader();
        loadFromSource(vert, frag);
    }
    // A failed compile has been reported; entities may still draw with what linked.
    isCompiled = true;
}

std::string BaseComponentShader::buildVertexShader() {
    // With a geometry component the vertex outputs carry GLSL_GEO_SUFFIX, yet the fragment
    // template always reads the plain names, so the geometry stage must pass the values on under
    // those names.
    const std::string s = geometryComponent != nullptr ? GLSL_GEO_SUFFIX : GLSL_EMPTY;
    std::string text = "#version 150" + GLSL_ENDL;
    text += "in vec3 aVertexPosition" + GLSL_SEMI_ENDL;
    text += "in vec4 aVertexColor" + GLSL_SEMI_ENDL;
    text += "in vec3 aVertexNormals" + GLSL_SEMI_ENDL;
    text += "in vec2 aVertexUVs" + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_MODEL_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_VIEW_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_PROJECTION_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_MVP + GLSL_SEMI_ENDL;
    text += "out vec3 fragVert" + s + GLSL_SEMI_ENDL;
    text += "out vec3 fragNormal" + s + GLSL_SEMI_ENDL;
    text += "out vec4 fragColor" + s + GLSL_SEMI_ENDL;
    text += "out vec2 fragUV" + s + GLSL_SEMI_ENDL;
    // Geometry declarations come before those of the components; in main the order is reversed,
    // components first.
    if (geometryComponent != nullptr) {
        text += geometryComponent->vertexDeclarations();
    }
    for (ShaderComponent* component : components) {
        text += component->vertexDeclarations();
    }
    text += "void main(){" + GLSL_ENDL;
    text += GLSL_TAB + "fragVert" + s + "= aVertexPosition" + GLSL_SEMI_ENDL;
    text += GLSL_TAB + "fragNormal" + s + " = aVertexNormals" + GLSL_SEMI_ENDL;
    text += GLSL_TAB + "fragColor" + s + "= aVertexColor" + GLSL_SEMI_ENDL;
    text += GLSL_TAB + "fragUV" + s + " = aVertexUVs" + GLSL_SEMI_ENDL;
    // The clip position is always MVP times the raw position; component bodies run after it and
    // may overwrite it.
    text += GLSL_TAB + GLSL_TAB + "gl_Position = " + GLSL_MVP + " * vec4(aVertexPosition, 1.0)" + GLSL_SEMI_ENDL;
    for (ShaderComponent* component : components) {
        text += component->vertexBody();
    }
    if (geometryComponent != nullptr) {
        text += geometryComponent->vertexBody();
    }
    text += "}";
    return text;
}

std::string BaseComponentShader::buildFragmentShader() {
    std::string text = "#version 150" + GLSL_ENDL;
    text += "in vec3 fragVert" + GLSL_SEMI_ENDL;
    text += "in vec3 fragNormal" + GLSL_SEMI_ENDL;
    text += "in vec4 fragColor" + GLSL_SEMI_ENDL;
    text += "in vec2 fragUV" + GLSL_SEMI_ENDL;
    text += "out vec4 outColor" + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_MODEL_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_VIEW_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_PROJECTION_MATRIX + GLSL_SEMI_ENDL;
    text += "uniform mat4 " + GLSL_MVP + GLSL_SEMI_ENDL;
    for (ShaderComponent* component : components) {
        text += component->fragmentDeclarations();
    }
    text += "void main(){" + GLSL_ENDL;
    // modFrag starts as the vertex colour, and each fragment body may change it in list order.
    text += "vec4 modFrag = fragColor" + GLSL_SEMI_ENDL;
    for (ShaderComponent* component : components) {
        text += component->fragmentBody();
    }
    // The output starts as opaque white; only the components' outColor modifiers change it,
    // appended last in list order.
    text += GLSL_OUT_COLOR + " = vec4(1)" + GLSL_SEMI_ENDL;
    for (ShaderComponent* component : components) {
        text += component->outColorModifier();
    }
    text += "}";
    return text;
}

void BaseComponentShader::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions,
                                            NodeRenderable* node) {
    // The locations are looked up in renderOptions->shader, which need not be this shader. A name
    // missing from that program gives location -1, and GL ignores the upload.
    const GLuint program = renderOptions->shader->programId;
    const glm::mat4& model = matrixStack->currentModelMatrix;
    const glm::mat4& view = matrixStack->viewMatrix;
    const glm::mat4& projection = matrixStack->projectionMatrix;
    // Built as projection * view * model, so a vertex is transformed by the model matrix first and
    // by the projection last.
    const glm::mat4 mvp = projection * view * model;
    glUniformMatrix4fv(glGetUniformLocation(program, GLSL_MODEL_MATRIX.c_str()), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(glGetUniformLocation(program, GLSL_VIEW_MATRIX.c_str()), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(glGetUniformLocation(program, GLSL_PROJECTION_MATRIX.c_str()), 1, GL_FALSE,
                       glm::value_ptr(projection));
    glUniformMatrix4fv(glGetUniformLocation(program, GLSL_MVP.c_str()), 1, GL_FALSE, glm::value_ptr(mvp));
}

void BaseComponentShader::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    // The matrices are uploaded once, and only when isDirty is set. Later cleans skip them until
    // something sets isDirty again, so the program keeps the old matrices.
    if (isDirty) {
        configureUniforms(matrixStack, renderOptions, node);
        isDirty = false;
    }
    // Components are cleaned on every call, dirty or not; the geometry component is cleaned last.
    for (ShaderComponent* component : components) {
        component->clean(matrixStack, renderOptions, node);
    }
    if (geometryComponent != nullptr) {
        geometryComponent->clean(matrixStack, renderOptions, node);
    }
}
