#include "Box2DMeshEntity.h"

#include <algorithm>
#include <cmath>

#include "Box.h"
#include "Box2DWorld.h"
#include "Transform.h"

Box2DMeshEntity::Box2DMeshEntity(Box2DWorld* world, MeshInterface* mesh, b2BodyType type, bool defaultFixture,
                                 Shader* shader, Transform* transform)
    : MeshEntity(mesh, transform, shader), NodeBox2DBody(world, type, defaultFixture, transform) {
    this->transform = transform;
}

Box2DMeshEntity::~Box2DMeshEntity() {
    // The body goes first: Box2D may call back about its fixtures while the
    // mesh and shader are still alive.
    if (world != nullptr && body != nullptr) {
        world->world->DestroyBody(body);
        body = nullptr;
        world = nullptr;
    }
}

void Box2DMeshEntity::update(Step* step) {
    NodeBox2DBody::update(step);
    Entity::update(step);
}

b2Fixture* Box2DMeshEntity::createCircleFixture() {
    kel::Box b = calcBoundingBox();
    glm::vec3 s = transform->scaleVector;

    b2CircleShape shape;
    if (b.width < 0 || b.height < 0) {
        // No vertices (a mesh file that was not there): the box is inside out,
        // and a circle around it would be 99999 units wide and touch the whole
        // level. A point at the body origin touches only what covers it.
        shape.m_p.SetZero();
        shape.m_radius = 0;
    } else {
        shape.m_p.Set((b.width * 0.5f + b.x) * s.x, (b.height * 0.5f + b.y) * s.y);
        // A mirrored y scale must not give Box2D a negative radius.
        shape.m_radius = std::fabs(std::max(b.width, b.height) * 0.5f * s.y);
    }

    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 1.0f;
    def.userData.pointer = 0;
    def.isSensor = false;
    def.filter.categoryBits = 0x0001;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    b2Fixture* fixture = body->CreateFixture(&def);
    // A point has no area: Box2D would leave a dynamic body on it massless.
    giveMassIfMassless();
    return fixture;
}
