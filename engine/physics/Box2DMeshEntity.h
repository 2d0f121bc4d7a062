#pragma once

#include <box2d/box2d.h>

#include "MeshEntity.h"
#include "NodeBox2DBody.h"

class Box2DWorld;
class MeshInterface;
class Shader;
class Transform;

// A drawn mesh moved by a Box2D body: each update carries the body's pose
// into the Transform, then updates the children.
class Box2DMeshEntity : public MeshEntity, public NodeBox2DBody {
public:
    // Takes the transform; creates the body at its x and y, but no fixture.
    Box2DMeshEntity(Box2DWorld* world, MeshInterface* mesh, b2BodyType type, bool defaultFixture, Shader* shader,
                    Transform* transform);
    ~Box2DMeshEntity() override;

    void update(Step* step) override;

    // A circle around the bounding box of the mesh and its mesh-entity
    // children, scaled by the Transform's scale at this moment; a point at the
    // body origin when none of them has a vertex. A dynamic body keeps a mass.
    b2Fixture* createCircleFixture();
};
