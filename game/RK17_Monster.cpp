/*
 * Builds the goal from its own mesh and a fresh material, with a circle fixture of restitution 2.5
 * in the goal category, masked so only the player collides with it. Body and fixture carry the
 * monster as user data. Drawing adds two world-space turns and puts the saved orientation back
 * afterwards.
 */
#include "RK17_Monster.h"

#include <cstdint>

#include "CollisionCategories.h"
#include "Material.h"
#include "MeshInterface.h"
#include "MeshLoader.h"
#include "Transform.h"
#include "TriMesh.h"

RK17_Monster::RK17_Monster(Box2DWorld* world)
    : Box2DMeshEntity(world, loadMesh("../assets/monster1.kel"), b2_staticBody, false, nullptr, new Transform()) {
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    // Held by the mesh alone: it goes when the mesh goes.
    mesh->pushMaterial(new Material(15.0f, glm::vec3(1.0f, 1.0f, 1.0f)));

    b2Fixture* fixture = createCircleFixture();
    fixture->SetRestitution(2.5f);
    // Only the player touches it: enemies leave it freely.
    fixture->SetFilterData(categoryFilter(CategoryGoal, CategoryPlayer));
    fixture->GetUserData().pointer = self;
    body->GetUserData().pointer = self;
}

void RK17_Monster::setShader(Shader* s, bool configureDefaultAttributes) {
    if (shader != nullptr) {
        return;
    }
    MeshEntity::setShader(s, configureDefaultAttributes);
}

void RK17_Monster::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    const glm::quat saved = transform->orientation;
    transform->rotate(-90, 1, 0, 0, WORLD);
    transform->rotate(90, 0, 0, 1, WORLD);
    MeshEntity::render(matrixStack, renderOptions);
    // Writing the field directly bypasses the transform's own setters, so both flags are raised to
    // rebuild the matrices from the restored orientation rather than the turned one.
    transform->orientation = saved;
    transform->orientationDirty = true;
    transform->modelDirty = true;
}
