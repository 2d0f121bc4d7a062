#pragma once

#include "Node.h"

class NodeParent;

class NodeChild : public virtual Node {
public:
    NodeParent* parent = nullptr;

    // Whether p is above this node; the climb goes on only through
    // hierarchical ancestors.
    virtual bool hasAncestor(NodeParent* p);
};
