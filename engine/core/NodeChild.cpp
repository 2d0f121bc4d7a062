/*
 * Answers whether a given parent lies above this node; the climb follows parent links only while
 * each one is hierarchical.
 */
#include "NodeChild.h"

#include "NodeHierarchical.h"

bool NodeChild::hasAncestor(NodeParent* p) {
    if (p == nullptr) {
        return false;
    }
    if (p == parent) {
        return true;
    }
    NodeParent* a = parent;
    while (NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(a)) {
        if (p == a) {
            return true;
        }
        a = h->parent;
    }
    return false;
}
