#pragma once

#include "Box2DMeshEntity.h"

// A projectile the level fires from the monster at the player. Its first
// contact with the player marks it dead; the level then removes and deletes it.
class RK17_Enemy : public Box2DMeshEntity {
public:
    bool dead = false;

    // One of two meshes, by the parity of rand(); the enemy alone holds it.
    explicit RK17_Enemy(Box2DWorld* world);
};
