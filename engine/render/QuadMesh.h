#pragma once

#include "MeshInterface.h"

// Four-corner faces: every four indices make one quad (compatibility context).
class QuadMesh : public MeshInterface {
public:
    QuadMesh();
};
