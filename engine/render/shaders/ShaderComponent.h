#pragma once

#include <string>

#include "Node.h"

class BaseComponentShader;
class MatrixStack;
class NodeRenderable;
class RenderOptions;

// One piece of a generated GLSL program: five texts placed into the owner's
// sources, and the uniforms it sends at every draw made with the owner.
class ShaderComponent : public Node {
public:
    // Not owned: the shader owns its components.
    BaseComponentShader* owner;
    // Uniforms to be sent at the next draw; only components that skip uploads read it.
    bool dirty = true;

    explicit ShaderComponent(BaseComponentShader* owner);
    ~ShaderComponent() override;

    virtual std::string vertexDeclarations() = 0;
    virtual std::string fragmentDeclarations() = 0;
    virtual std::string vertexBody() = 0;
    virtual std::string fragmentBody() = 0;
    virtual std::string outColorModifier() = 0;
    // Uniform locations are looked up in the program of renderOptions->shader.
    virtual void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;
    // Called by the owner before each draw, in list order.
    virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;

    // Also marks the owner, so it sends its matrices at its next clean.
    void makeDirty();
};
