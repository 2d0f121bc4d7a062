#pragma once

#include <string>

#include "Shader.h"

// Depth-only pass: position at attribute location 1, "depthMVP" uniform; writes
// the fragment depth into red with alpha 1.
class DepthMapShader : public Shader {
public:
    DepthMapShader();

    static std::string vertexSource();
    static std::string fragmentSource();

    // Sends the matrix stack's model-view-projection matrix as "depthMVP".
    void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
