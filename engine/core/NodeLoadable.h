/*
 * A mix-in that gives a node a loaded flag and overridable load and unload.
 */
#pragma once

#include "Node.h"

class NodeLoadable : public virtual Node {
public:
    bool loaded = false;

    virtual void load();
    virtual void unload();
};
