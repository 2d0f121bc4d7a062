#pragma once

#include <cstddef>

// The interleaved vertex of every mesh, handed to OpenGL as it lies in memory.
class Vertex {
public:
    float x, y, z;
    float red = 1, green = 1, blue = 1, alpha = 1;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;

    Vertex(float x, float y, float z);
};

// The attribute pointers of MeshInterface rely on this layout.
static_assert(sizeof(Vertex) == 48, "Vertex must be twelve packed floats");
static_assert(offsetof(Vertex, x) == 0, "position at byte 0");
static_assert(offsetof(Vertex, red) == 12, "colour at byte 12");
static_assert(offsetof(Vertex, nx) == 28, "normal at byte 28");
static_assert(offsetof(Vertex, u) == 40, "texture coordinates at byte 40");
