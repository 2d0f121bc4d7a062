/*
 * A mix-in interface for nodes drawn with a matrix stack and render options.
 */
#pragma once

#include "Node.h"

class MatrixStack;
class RenderOptions;

class NodeRenderable : public virtual Node {
public:
    virtual void render(MatrixStack* matrixStack, RenderOptions* renderOptions) = 0;
};
