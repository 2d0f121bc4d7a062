#pragma once

#include "Box2DMeshEntity.h"

// The goal in the middle of the level: static, touched only by the player
// (enemies pass through it, so they can leave it), and turned by the level to
// face the player. Its mesh is drawn stood up by two extra turns that exist
// only while it is drawn.
class RK17_Monster : public Box2DMeshEntity {
public:
    // Seconds since the last enemy was fired; the level advances and resets it.
    float spawnTimer = 0;

    explicit RK17_Monster(Box2DWorld* world);

    // The first shader given stays: later calls change nothing.
    void setShader(Shader* shader, bool configureDefaultAttributes) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
};
