#include "Box2DWorld.h"

#include "Step.h"

Box2DWorld::Box2DWorld(b2Vec2 gravity) : world(new b2World(gravity)) {}

Box2DWorld::~Box2DWorld() {
    // Frees every body, fixture and joint still in the world.
    delete world;
    world = nullptr;
}

void Box2DWorld::update(Step* step) {
    accumulator = static_cast<float>(step->deltaTime);
    // Whole target steps while two or more are owed; the rest, under two
    // target steps, goes in one last step.
    while (static_cast<double>(accumulator) >= 2 * step->targetFrameDuration) {
        world->Step(static_cast<float>(step->targetFrameDuration), velocityIterations, positionIterations);
        accumulator = static_cast<float>(accumulator - step->targetFrameDuration);
    }
    world->Step(accumulator, velocityIterations, positionIterations);
    accumulator = 0;
}
