#include "RK17_Donut.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "CollisionCategories.h"
#include "Material.h"
#include "MeshInterface.h"
#include "MeshLoader.h"
#include "RK17_ResourceManager.h"
#include "Step.h"
#include "Transform.h"
#include "TriMesh.h"

namespace {

Material* makeDonutMaterial() {
    Material* m = new Material(15.0f, glm::vec3(1.0f, 1.0f, 1.0f));
    // The class's own reference, never given back: the releases of a
    // deleted level's donut meshes never bring the count to zero.
    m->referenceCount = 1;
    return m;
}

// The donut's random numbers were made for a generator that gives 0 to 32767.
// glibc's gives up to 2^31 - 1; its top 15 bits keep the intended range.
float rand15() {
    long long r = std::rand();
    return static_cast<float>(r * 32768 / (static_cast<long long>(RAND_MAX) + 1));
}

}  // namespace

Material* RK17_Donut::material = makeDonutMaterial();

RK17_Donut::RK17_Donut(Box2DWorld* world)
    : Box2DMeshEntity(world, nullptr, b2_staticBody, false, nullptr, new Transform()) {
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    spin = rand15() / 32767 * 0.2f - 0.1f;

    MeshInterface* top = loadMesh("../assets/donutTop.kel");
    top->pushMaterial(material);
    top->pushTexture(RK17_ResourceManager::donutTop);
    MeshInterface* bot = loadMesh("../assets/donutBot.kel");
    bot->pushMaterial(material);
    bot->pushTexture(RK17_ResourceManager::donutBot);

    // Drawn, updated and loaded as the donut's child, under its matrix.
    bottom = new MeshEntity(nullptr, new Transform(), nullptr);
    bottom->mesh = bot;
    bot->referenceCount += 1;
    addChild(bottom);
    mesh = top;
    top->referenceCount += 1;

    // Around both meshes' bounds.
    b2Fixture* fixture = createCircleFixture();
    fixture->SetRestitution(2.5f);
    fixture->GetUserData().pointer = self;
    fixture->SetFilterData(categoryFilter(CategoryBumper));
    body->GetUserData().pointer = self;

    // 6.28, not 2 pi.
    body->SetTransform(body->GetPosition(), rand15() / 32767 * 6.28f);
}

float RK17_Donut::bumpScale(float t) {
    if (t == 0) {
        return 2.5f;
    }
    if (t == 1) {
        return 1.0f;
    }
    // The float 6.283184 (0x40C90FD8) is a little below 2 pi; the curve is made with it.
    float a = (t - 0.075f) * 6.283184f / 0.3f;
    float e = static_cast<float>(std::sin(static_cast<double>(a)));
    float p = static_cast<float>(std::pow(2.0, -10.0 * static_cast<double>(t)));
    return 2.5f - (e * (p * 1.5f) + 1.5f);
}

void RK17_Donut::update(Step* step) {
    if (bumped) {
        bumpTime = static_cast<float>(step->time);
        bumped = false;
    }
    double d = step->time - static_cast<double>(bumpTime);
    float t = static_cast<float>(d < 1.0 ? d : 1.0);
    float s = bumpScale(t);
    transform->scale(s, s, s, false);
    body->SetTransform(body->GetPosition(), body->GetAngle() + spin);
    Box2DMeshEntity::update(step);
}

void RK17_Donut::setShader(Shader* s, bool configureDefaultAttributes) {
    if (shader != nullptr) {
        return;
    }
    MeshEntity::setShader(s, configureDefaultAttributes);
}
