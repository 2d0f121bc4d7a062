#pragma once

#include "NodeHierarchical.h"
#include "NodeLoadable.h"
#include "NodeRenderable.h"
#include "NodeUpdatable.h"
#include "ShiftKiddie.h"

// A scene object that passes update, render, load and unload on to its
// children. Owns its transform, never its children.
class Entity : public virtual NodeUpdatable,
               public virtual NodeHierarchical,
               public virtual NodeRenderable,
               public virtual NodeLoadable,
               public virtual ShiftKiddie {
public:
    Entity();
    ~Entity() override;

    void update(Step* step) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;
    void removeChildAt(int index) override;
};
