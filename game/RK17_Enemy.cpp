/*
 * Builds a dynamic circle with restitution 1 whose fixture and body both point back to the enemy,
 * so the contact listener can flag it.
 */
#include "RK17_Enemy.h"

#include <cstdint>
#include <cstdlib>

#include "CollisionCategories.h"
#include "MeshInterface.h"
#include "MeshLoader.h"
#include "Transform.h"
#include "TriMesh.h"

RK17_Enemy::RK17_Enemy(Box2DWorld* world)
    : Box2DMeshEntity(world, nullptr, b2_dynamicBody, false, nullptr, new Transform()) {
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    int r = std::rand();
    mesh = loadMesh(r % 2 == 0 ? "../assets/Mushroom.kel" : "../assets/ThingGuy.kel");
    mesh->referenceCount += 1;

    b2Fixture* fixture = createCircleFixture();
    fixture->SetRestitution(1.0f);
    fixture->GetUserData().pointer = self;
    // Default mask: it meets every category whose own mask admits enemies; the monster's mask does
    // not.
    fixture->SetFilterData(categoryFilter(CategoryEnemy));
    body->GetUserData().pointer = self;
}
