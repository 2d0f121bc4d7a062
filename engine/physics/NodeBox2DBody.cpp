#include "NodeBox2DBody.h"

#include <cmath>

#include "Box2DWorld.h"
#include "Transform.h"

NodeBox2DBody::NodeBox2DBody(Box2DWorld* world, b2BodyType type, bool defaultFixture, Transform* transform)
    : world(world), defaultFixture(defaultFixture) {
    bodyDef.type = type;
    if (transform != nullptr) {
        bodyDef.position.Set(transform->translationVector.x, transform->translationVector.y);
    }
    body = world->world->CreateBody(&bodyDef);
    giveMassIfMassless();
}

void NodeBox2DBody::giveMassIfMassless() {
    // Box2D 2.4 leaves a dynamic body massless until a fixture with area and
    // density arrives, so it neither falls nor takes impulses; give it mass 1,
    // as the older library did.
    if (body->GetType() == b2_dynamicBody && body->GetMass() == 0.0f) {
        b2MassData unit;
        unit.mass = 1.0f;
        unit.center.SetZero();
        unit.I = 0.0f;
        body->SetMassData(&unit);
    }
}

NodeBox2DBody::~NodeBox2DBody() {
    if (world != nullptr && body != nullptr) {
        world->world->DestroyBody(body);
        body = nullptr;
        world = nullptr;
    }
}

void NodeBox2DBody::update(Step* step) {
    if (body == nullptr || transform == nullptr) {
        return;
    }
    // Box2D never wakes a static body, yet a static body moved or turned with
    // SetTransform must still carry its pose into the node.
    if (!body->IsAwake() && body->GetType() != b2_staticBody) {
        return;
    }

    const b2Vec2& position = body->GetPosition();
    transform->translationVector.x = position.x;
    transform->translationVector.y = position.y;
    transform->translationDirty = true;
    transform->modelDirty = true;

    // A negative limit is taken as its size, so the clamp never turns the body around.
    b2Vec2 v = body->GetLinearVelocity();
    if (maxVelocityX != -1 && std::fabs(v.x) > std::fabs(maxVelocityX)) {
        v.x = (v.x >= 0 ? 1.0f : -1.0f) * std::fabs(maxVelocityX);
    }
    if (maxVelocityY != -1 && std::fabs(v.y) > std::fabs(maxVelocityY)) {
        v.y = (v.y >= 0 ? 1.0f : -1.0f) * std::fabs(maxVelocityY);
    }
    body->SetLinearVelocity(v);

    // The orientation is turned only by differences; turns below the threshold
    // are held back until together they pass it.
    float angle = body->GetAngle();
    float d = angle - prevAngle;
    if (std::fabs(d) > 0.00005) {
        transform->rotate(d * 57.29578f, 0, 0, 1, OBJECT);
        prevAngle = angle;
    }
}

void NodeBox2DBody::applyLinearImpulse(float impulseX, float impulseY, float pointX, float pointY) {
    if (body != nullptr) {
        body->ApplyLinearImpulse(b2Vec2(impulseX, impulseY), b2Vec2(pointX, pointY), true);
    }
}

b2Fixture* NodeBox2DBody::createBoxFixture() {
    b2PolygonShape shape;
    shape.SetAsBox(std::fabs(transform->scaleVector.x), std::fabs(transform->scaleVector.y));

    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 0.0f;
    def.userData.pointer = 1;
    def.isSensor = false;
    def.filter.categoryBits = 0x0001;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    if (bodyDef.type != b2_staticBody) {
        def.density = 1.0f;
        def.friction = 0.8f;
    }
    return body->CreateFixture(&def);
}
