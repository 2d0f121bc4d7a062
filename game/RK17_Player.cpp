#include "RK17_Player.h"

#include <cstdint>

#include "Box2DWorld.h"
#include "CollisionCategories.h"
#include "Material.h"
#include "MeshInterface.h"
#include "MeshLoader.h"
#include "Shader.h"
#include "TriMesh.h"
#include "Transform.h"

namespace {

// One negative group for all five fixtures: the core and its satellites never collide.
b2Filter playerFilter() { return categoryFilter(CategoryPlayer, 0xFFFF, -1); }

// Up, right, down, left, in the core's frame.
const b2Vec2 pistonAxes[4] = {b2Vec2(0, 1), b2Vec2(1, 0), b2Vec2(0, -1), b2Vec2(-1, 0)};

}  // namespace

RK17_Player::RK17_Player(Box2DWorld* world)
    : Box2DMeshEntity(world, loadMesh("../assets/player.kel"), b2_dynamicBody, false, nullptr, new Transform()),
      material(new Material(15.0f, glm::vec3(1.0f, 1.0f, 1.0f))) {
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    mesh->pushMaterial(material);
    mesh->dirty = true;

    b2Fixture* fixture = createCircleFixture();
    fixture->SetFilterData(playerFilter());
    fixture->GetUserData().pointer = self;

    for (const b2Vec2& axis : pistonAxes) {
        Box2DMeshEntity* thing = new Box2DMeshEntity(this->world, loadMesh("../assets/playerThing.kel"),
                                                     b2_dynamicBody, false, nullptr, new Transform());
        thing->mesh->pushMaterial(material);
        thing->mesh->dirty = true;

        b2Fixture* thingFixture = thing->createCircleFixture();
        // No mass reset follows: the satellite keeps the mass of density 1.
        thingFixture->SetDensity(0.1f);
        thingFixture->SetFilterData(playerFilter());
        things.push_back(thing);
        thingFixture->GetUserData().pointer = self;
        thing->body->GetUserData().pointer = self;

        b2PrismaticJointDef def;
        def.bodyA = body;
        def.bodyB = thing->body;
        def.collideConnected = false;
        def.userData.pointer = 0;
        def.localAnchorA.SetZero();
        def.localAnchorB.SetZero();
        def.localAxisA = axis;
        def.referenceAngle = 0;
        def.enableLimit = true;
        def.lowerTranslation = 0;
        def.upperTranslation = 1.5f;
        // Always driving outward: the limits alone decide how far a satellite goes.
        def.enableMotor = true;
        def.maxMotorForce = 2500;
        def.motorSpeed = 500;
        joints.push_back(static_cast<b2PrismaticJoint*>(this->world->world->CreateJoint(&def)));
    }
    body->GetUserData().pointer = self;
}

RK17_Player::~RK17_Player() {
    // Destroying a satellite's body destroys its joint too.
    joints.clear();
    for (Box2DMeshEntity* thing : things) {
        delete thing;
    }
    things.clear();
}

void RK17_Player::update(Step* step) {
    Box2DMeshEntity::update(step);
    for (Box2DMeshEntity* thing : things) {
        thing->update(step);
    }
}

void RK17_Player::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    MeshEntity::render(matrixStack, renderOptions);
    // Each at its own transform, not under the core's.
    for (Box2DMeshEntity* thing : things) {
        thing->render(matrixStack, renderOptions);
    }
}

void RK17_Player::setShader(Shader* shader, bool configureDefaultAttributes) {
    // The satellites first: the core's load also loads them, and a satellite
    // loaded before it has a shader would get it only at the next reload, its
    // vertex attributes never set up until then.
    if (shader != nullptr && !shader->isCompiled) {
        MeshEntity::setShader(shader, configureDefaultAttributes);  // throws, changing nothing
    }
    for (Box2DMeshEntity* thing : things) {
        thing->setShader(shader, configureDefaultAttributes);
    }
    MeshEntity::setShader(shader, configureDefaultAttributes);
}

void RK17_Player::load() {
    MeshEntity::load();
    for (Box2DMeshEntity* thing : things) {
        thing->load();
    }
}

void RK17_Player::unload() {
    MeshEntity::unload();
    for (Box2DMeshEntity* thing : things) {
        thing->unload();
    }
}
