#pragma once

#include <vector>

#include <box2d/box2d.h>

#include "Box2DMeshEntity.h"

class Material;

// The body the user steers: a circular core on a dynamic body and four
// satellites on prismatic joints (the pistons), pointing up, right, down and
// left. The satellites are not scene children: the player updates, draws,
// loads and unloads them after itself, and deletes them with itself.
// Every body and fixture of the player, satellites included, carries the
// player as its user data, so a satellite's contact is the player's.
class RK17_Player : public Box2DMeshEntity {
public:
    // Shared by the core's mesh and the four satellite meshes.
    Material* material;
    std::vector<Box2DMeshEntity*> things;
    // things[i]'s joint; the level opens and closes them through their limits.
    std::vector<b2PrismaticJoint*> joints;
    int hitCount = 0;
    bool dead = false;
    bool won = false;

    // Builds the core, the satellites and the joints at (0, 0) in the world.
    explicit RK17_Player(Box2DWorld* world);
    // Deletes the satellites, destroying their bodies (and the joints) in the
    // world, which must still exist.
    ~RK17_Player() override;

    void update(Step* step) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    // The same shader on the core and each satellite (a null one changes
    // nothing; one not compiled throws before anything changes).
    void setShader(Shader* shader, bool configureDefaultAttributes) override;
    void load() override;
    void unload() override;
};
