#pragma once

#include "NodeLoadable.h"
#include "NodeRenderable.h"
#include "NodeUpdatable.h"

// One screen of a game, driven by Game through its mix-in operations.
class Scene : public virtual NodeRenderable, public virtual NodeLoadable, public virtual NodeUpdatable {
public:
    ~Scene() override {}
};
