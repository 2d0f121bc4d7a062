#pragma once

#include "ShaderComponent.h"

// Shifts the output colour's hue and scales its saturation and value, alpha
// kept. The three amounts reach the program only at the first draw after a change.
class ShaderComponentHsv : public ShaderComponent {
public:
    // In turns: 1.0 is the full circle.
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;

    explicit ShaderComponentHsv(BaseComponentShader* owner);

    std::string vertexDeclarations() override;
    std::string fragmentDeclarations() override;
    std::string vertexBody() override;
    std::string fragmentBody() override;
    std::string outColorModifier() override;
    // Brings hue above 1.0 back into (0, 1], stores it, then sends the three amounts.
    void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
    // Sends the amounts only when dirty.
    void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;

    void setHue(float hue);
    void setSaturation(float saturation);
    void setValue(float value);
};
