#pragma once

#include <string>
#include <vector>

#include "Shader.h"

class ShaderComponent;
class ShaderComponentGeometry;

// A shader whose GLSL is generated from an ordered list of components: each
// component's texts go into fixed places of a vertex and a fragment template,
// in list order. Every generated program declares the matrix uniforms
// "modelMat", "viewMat", "projectionMat" and "MVP".
class BaseComponentShader : public Shader {
public:
    // Owned: deleted with the shader. Creators append to it, then compileShader.
    std::vector<ShaderComponent*> components;
    // Not owned; nothing sets one yet.
    ShaderComponentGeometry* geometryComponent = nullptr;

    // Compiles nothing: isCompiled stays false until compileShader.
    explicit BaseComponentShader(bool autoRelease);
    // Deletes the components; the Shader part then deletes the program.
    ~BaseComponentShader() override;

    // Drops any old program and compiles the sources of the current list.
    void compileShader();
    std::string buildVertexShader();
    std::string buildFragmentShader();

    // The four matrices of the stack, in the program of renderOptions->shader.
    void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
    // The matrices while dirty, then every component's clean, in list order.
    void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
