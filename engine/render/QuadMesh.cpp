/*
 * Builds a mesh interface that is handed GL_QUADS and adds nothing else.
 */
#include "QuadMesh.h"

QuadMesh::QuadMesh() : MeshInterface(GL_QUADS) {}
