/*
 * Counts the lines starting with "f " in a mesh asset, then loads the mesh with the game's loader
 * and copies each vertex's position, normal and texture coordinates out before deleting it.
 */
#include "MeshData.h"

#include <fstream>

#include "AssetNames.h"
#include "GlTestContext.h"
#include "MeshLoader.h"
#include "TriMesh.h"

MeshData loadMeshData(const std::string& assetName) {
    ensureGlContext();
    MeshData data;
    std::ifstream in(assetPath(assetName));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("f ", 0) == 0) ++data.faceLines;

    TriMesh* mesh = loadMesh(assetPath(assetName));
    for (const Vertex& v : mesh->vertices) {
        data.positions.push_back({v.x, v.y, v.z});
        data.normals.push_back({v.nx, v.ny, v.nz});
        data.uvs.push_back({v.u, v.v});
    }
    data.indices = mesh->indices.size();
    delete mesh;
    return data;
}
