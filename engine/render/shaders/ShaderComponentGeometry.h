#pragma once

#include <string>

class MatrixStack;
class NodeRenderable;
class RenderOptions;

// A provider of a geometry stage for a component shader. With one set, the
// vertex stage writes its outputs with the "Geo" suffix and the geometry stage
// is expected to write the unsuffixed names that the fragment stage reads.
class ShaderComponentGeometry {
public:
    virtual ~ShaderComponentGeometry();

    // The whole geometry stage.
    virtual std::string geometrySource() = 0;
    // Placed ahead of the components' vertex declarations.
    virtual std::string vertexDeclarations() = 0;
    // Placed after the components' vertex bodies.
    virtual std::string vertexBody() = 0;
    // Sends the provider's uniforms; clean decides when.
    virtual void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;
    // Called by the shader before each draw, after its components.
    virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;
};
