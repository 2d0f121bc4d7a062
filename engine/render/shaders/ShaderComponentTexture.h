#pragma once

#include "ShaderComponent.h"

// Samples up to five of the mesh's textures into the fragment colour and
// multiplies them into the output colour; binds the textures on every draw.
class ShaderComponentTexture : public ShaderComponent {
public:
    explicit ShaderComponentTexture(BaseComponentShader* owner);

    std::string vertexDeclarations() override;
    std::string fragmentDeclarations() override;
    std::string vertexBody() override;
    std::string fragmentBody() override;
    std::string outColorModifier() override;
    void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
    void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
