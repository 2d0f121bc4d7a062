#pragma once

#include <box2d/box2d.h>

#include "NodeTransformable.h"
#include "NodeUpdatable.h"

class Box2DWorld;
class Transform;

// Binds a transformable node to one Box2D body: each update carries the
// body's position and angle into the node's Transform. The most-derived
// class sets NodeTransformable::transform.
class NodeBox2DBody : public virtual NodeUpdatable, public virtual NodeTransformable {
public:
    Box2DWorld* world;
    b2Body* body = nullptr;
    b2BodyDef bodyDef;
    // Speed limits along x and y; exactly -1 means no limit.
    float maxVelocityX = -1;
    float maxVelocityY = -1;
    // Tells the owner to call createBoxFixture once the Transform's scale is set.
    bool defaultFixture;
    // The body angle (radians) last carried into the Transform.
    float prevAngle = 0;

    // Creates the body at the transform's x and y; makes no fixture.
    NodeBox2DBody(Box2DWorld* world, b2BodyType type, bool defaultFixture, Transform* transform);
    ~NodeBox2DBody() override;

    void update(Step* step) override;

    void applyLinearImpulse(float impulseX, float impulseY, float pointX, float pointY);

    // A box with the Transform's scale as half extents, covering a plane mesh
    // drawn with that Transform. User data 1.
    b2Fixture* createBoxFixture();

protected:
    // Mass 1 at the body origin, without inertia, for a dynamic body whose
    // fixtures have no area (none yet, or only a point).
    void giveMassIfMassless();
};
