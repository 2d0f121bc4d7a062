#include "NodeHierarchical.h"

bool NodeHierarchical::addChild(NodeChild* child) {
    if (child == nullptr) {
        return false;
    }
    // A node listed as its own child would make every tree walk endless.
    if (child == static_cast<NodeChild*>(this)) {
        return false;
    }
    if (NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(child)) {
        if (hasAncestor(static_cast<NodeParent*>(h))) {
            return false;
        }
    }
    return NodeParent::addChild(child);
}

int NodeHierarchical::depth() {
    int count = 0;
    NodeParent* a = parent;
    while (NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(a)) {
        ++count;
        a = h->parent;
    }
    return count;
}
