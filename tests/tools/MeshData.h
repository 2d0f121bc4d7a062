#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

// The vertices of a generated mesh file, three per face, as the game's
// loader makes them from v/t/n faces.
struct MeshData {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    // Face lines in the file, whether they read or not.
    std::size_t faceLines = 0;
};

MeshData loadMeshData(const std::string& assetName);
