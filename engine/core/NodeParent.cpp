/*
 * Keeps an ordered list of child pointers, with append, insert, remove and search. Only addChild
 * sets the child's parent link; insertChild and the removals leave that link as it was.
 * hasDescendant and deleteRecursively go down only through children that are NodeHierarchical.
 */
#include "NodeParent.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "NodeHierarchical.h"

bool NodeParent::addChild(NodeChild* child) {
    if (child == nullptr) {
        return false;
    }
    // A repeated add moves the child to the end instead of listing it twice: [a, b, c] plus a
    // gives [b, c, a].
    auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end()) {
        children.erase(found);
    }
    children.push_back(child);
    child->parent = this;
    return true;
}

void NodeParent::insertChild(NodeChild* child, int index) {
    // An index equal to size appends: with 3 children, 0..3 are accepted. Unlike addChild, this
    // does not check for null or duplicates.
    if (index < 0 || index > static_cast<int>(children.size())) {
        throw std::out_of_range("insertChild: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(children.size()));
    }
    children.insert(children.begin() + index, child);
}

void NodeParent::removeChildAt(int index) {
    if (index < 0 || index >= static_cast<int>(children.size())) {
        // On an empty list the message reads "outside 0..-1", since no index is valid.
        throw std::out_of_range("removeChildAt: index " + std::to_string(index) + " outside 0.." +
                                std::to_string(static_cast<int>(children.size()) - 1));
    }
    children.erase(children.begin() + index);
}

int NodeParent::removeChild(NodeChild* child) {
    auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) {
        return -1;
    }
    // The index is taken before erase, which invalidates found.
    int index = static_cast<int>(found - children.begin());
    children.erase(found);
    return index;
}

bool NodeParent::hasChild(NodeChild* child) {
    if (child == nullptr) {
        return false;
    }
    return std::find(children.begin(), children.end(), child) != children.end();
}

bool NodeParent::hasDescendant(NodeChild* child) {
    if (child == nullptr) {
        return false;
    }
    // Depth-first, in list order: a direct match is checked before descending into that child.
    for (NodeChild* c : children) {
        if (c == child) {
            return true;
        }
        if (NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(c)) {
            if (h->hasDescendant(child)) {
                return true;
            }
        }
    }
    return false;
}

void NodeParent::deleteRecursively() {
    while (!children.empty()) {
        // Only hierarchical children are deleted, through their own recursive delete; any other
        // child is just dropped from the list.
        if (NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(children.back())) {
            h->deleteRecursively();
        }
        children.pop_back();
    }
    // Requires this node to be heap-allocated; it must not be touched after this call.
    delete this;
}

NodeParent::~NodeParent() {}
