#pragma once

#include <string>

#include "MeshBuilder.h"

namespace assetgen {

// The game's models, in the units of its level (50 wide, 150 high). Every
// model is centred on the origin in x and y, where the physics circle made
// from its bounding box is centred, and is seen from +z.
MeshBuilder playerMesh();
MeshBuilder playerThingMesh();
// One torus in the x-y plane, split at z = 0.
MeshBuilder donutMesh(bool top);
MeshBuilder monsterMesh();
MeshBuilder mushroomMesh();
MeshBuilder thingGuyMesh();

// Planar radii the meshes are made to, which the level's sizes rely on.
constexpr float kPlayerRadius = 1.0f;
constexpr float kPlayerThingRadius = 0.33f;
constexpr float kDonutRadius = 2.0f;
constexpr float kMonsterRadius = 1.8f;
constexpr float kEnemyRadius = 0.62f;

} // namespace assetgen
