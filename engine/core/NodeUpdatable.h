/*
 * A mix-in interface for nodes advanced from a Step timing record.
 */
#pragma once

#include "Node.h"

class Step;

class NodeUpdatable : public virtual Node {
public:
    virtual void update(Step* step) = 0;
};
