#pragma once

#include "MeshInterface.h"

class Texture;

// The unit quad of a sprite, its u mirrored against the plane mesh's.
class SpriteMesh : public MeshInterface {
public:
    // The current animation frame, bound after the mesh's own textures. Not
    // counted: the mesh neither holds nor releases it.
    Texture* animatedTexture = nullptr;

    SpriteMesh();
};
