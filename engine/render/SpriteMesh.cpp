/*
 * Builds the sprite quad as GL_QUADS through pushUnitQuad, with these corner UVs.
 */
#include "SpriteMesh.h"

#include "MeshFactory.h"

SpriteMesh::SpriteMesh() : MeshInterface(GL_QUADS) {
    const float uvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    pushUnitQuad(this, uvs);
}
