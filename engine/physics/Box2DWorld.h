#pragma once

#include <box2d/box2d.h>

#include "NodeUpdatable.h"

// Owns one Box2D world and steps it by each update's elapsed time.
class Box2DWorld : public virtual NodeUpdatable {
public:
    b2World* world;
    int velocityIterations = 6;
    int positionIterations = 2;
    // Seconds still to simulate within one update; 0 between updates.
    float accumulator = 0;

    explicit Box2DWorld(b2Vec2 gravity);
    ~Box2DWorld() override;

    void update(Step* step) override;
};
