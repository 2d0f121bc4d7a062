/*
 * Hands GL_TRIANGLES to MeshInterface as the draw mode; nothing else is set.
 */
#include "TriMesh.h"

TriMesh::TriMesh() : MeshInterface(GL_TRIANGLES) {}
