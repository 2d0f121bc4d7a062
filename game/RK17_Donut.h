#pragma once

#include "Box2DMeshEntity.h"

class Material;

// A static bumper drawn from two meshes (the top as its own, the bottom as a
// child entity). It turns by spin radians every update, throws the player
// back, and swells and settles on an elastic curve after each bump; the
// fixture keeps its size while the drawing swells.
class RK17_Donut : public Box2DMeshEntity {
public:
    // One material for every donut mesh of every level. The class holds a
    // reference of its own on it, so it lives for the whole run.
    static Material* material;

    MeshEntity* bottom = nullptr;
    // Set by the contact listener; the next update restarts the curve.
    bool bumped = false;
    // Step time of the last bump, in seconds.
    float bumpTime = 0;
    // Radians per update, from -0.1 to 0.1.
    float spin;

    explicit RK17_Donut(Box2DWorld* world);

    void update(Step* step) override;
    // The first shader given stays: later calls change nothing.
    void setShader(Shader* shader, bool configureDefaultAttributes) override;

    // The drawing's scale t seconds after a bump: 2.5 at the bump, settling
    // to 1 within a second.
    static float bumpScale(float t);
};
