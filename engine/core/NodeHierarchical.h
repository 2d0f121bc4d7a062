#pragma once

#include "NodeChild.h"
#include "NodeParent.h"

class NodeHierarchical : public virtual NodeParent, public virtual NodeChild {
public:
    // Refuses the node itself, a null child and any ancestor of this node.
    bool addChild(NodeChild* child) override;
    virtual int depth();
};
