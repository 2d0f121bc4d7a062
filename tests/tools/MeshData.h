#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

// The vertices of a generated mesh as the game's loader reads them (three
// per face), with the number of face lines in the file. Needs the GL context.
struct MeshData {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::size_t indices = 0;
    // Face lines in the file, whether the loader took them or not.
    std::size_t faceLines = 0;
};

MeshData loadMeshData(const std::string& assetName);
