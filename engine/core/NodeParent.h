#pragma once

#include <vector>

#include "NodeChild.h"

class NodeParent : public virtual Node {
public:
    std::vector<NodeChild*> children;

    // Appends the child (moving it to the end when already listed) and
    // becomes its parent. A null child is refused.
    virtual bool addChild(NodeChild* child);
    // Inserts before index (0..size); throws std::out_of_range otherwise.
    virtual void insertChild(NodeChild* child, int index);
    // Throws std::out_of_range for an index outside the list.
    virtual void removeChildAt(int index);
    // The former index of the first entry equal to child, or -1.
    virtual int removeChild(NodeChild* child);
    virtual bool hasChild(NodeChild* child);
    virtual bool hasDescendant(NodeChild* child);

    // Deletes this node and every hierarchical node below it, last child first.
    void deleteRecursively();

    virtual ~NodeParent() = 0;
};
