#pragma once

#include "ShaderComponent.h"

// Ambient and diffuse lighting from the scene's lights, gamma corrected per
// light and summed; multiplies the sum into the output colour.
class ShaderComponentDiffuse : public ShaderComponent {
public:
    explicit ShaderComponentDiffuse(BaseComponentShader* owner);

    std::string vertexDeclarations() override;
    std::string fragmentDeclarations() override;
    std::string vertexBody() override;
    std::string fragmentBody() override;
    std::string outColorModifier() override;
    void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
    void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
