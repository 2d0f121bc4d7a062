/*
 * Builds quad geometry: pushUnitQuad appends four coloured corners with +z normals and the given
 * UVs, and makePlaneMesh puts one quad into a new QuadMesh.
 */
#include "MeshFactory.h"

#include <cstdlib>

#include "QuadMesh.h"

namespace {

// rand() % 255 is 0 to 254, so a channel ranges from 0 to 254/255 and never reaches 1.
float randomChannel() { return static_cast<float>((std::rand() % 255) / 255.0); }

}  // namespace

void pushUnitQuad(MeshInterface* mesh, const float uvs[4][2]) {
    // This is the index of the first new vertex, so normals and UVs go only to the appended
    // corners, even on a mesh that already has vertices.
    const int first = static_cast<int>(mesh->vertices.size());
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (const auto& corner : corners) {
        Vertex vertex(corner[0], corner[1], 0);
        vertex.red = randomChannel();
        vertex.green = randomChannel();
        vertex.blue = randomChannel();
        mesh->pushVert(vertex);
    }
    for (int i = 0; i < 4; ++i) {
        mesh->setNormal(first + i, 0, 0, 1);
    }
    for (int i = 0; i < 4; ++i) {
        mesh->setUV(first + i, uvs[i][0], uvs[i][1]);
    }
}

QuadMesh* makePlaneMesh() {
    QuadMesh* mesh = new QuadMesh();
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    pushUnitQuad(mesh, uvs);
    return mesh;
}
