#pragma once

#include "MeshInterface.h"

// Triangles: every three indices make one face.
class TriMesh : public MeshInterface {
public:
    TriMesh();
};
