#pragma once

#include <box2d/box2d.h>

class RK17_Scene;

// The level's contact listener. At the beginning of every contact that
// involves a player fixture it calls one handler per collision category the
// two fixtures carry. Box2D calls it from inside the world's step, where
// nothing may change a body: the handlers only set flags on the entities
// (found through the fixtures' user data) and play sounds; the level acts on
// the flags in its next update.
class RK17_ContactListener : public b2ContactListener {
public:
    int unused = 0;
    RK17_Scene* scene;

    // Installs itself as the listener of the scene's world.
    explicit RK17_ContactListener(RK17_Scene* scene);

    void BeginContact(b2Contact* contact) override;

    // A random bumper sound; the donut is marked bumped.
    virtual void playerBumperContact(b2Contact* contact, b2Fixture* playerFixture, b2Fixture* otherFixture);
    virtual void playerWallContact(b2Contact* contact, b2Fixture* playerFixture, b2Fixture* otherFixture);
    // An enemy counts once: the first three hits play a hit sound, the fourth
    // kills the player and plays "death".
    virtual void playerEnemyContact(b2Contact* contact, b2Fixture* playerFixture, b2Fixture* otherFixture);
    virtual void playerDeathContact(b2Contact* contact, b2Fixture* playerFixture, b2Fixture* otherFixture);
    // Touching the monster wins and plays "win".
    virtual void playerGoalContact(b2Contact* contact, b2Fixture* playerFixture, b2Fixture* otherFixture);
};
