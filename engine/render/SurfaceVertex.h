#pragma once

// One corner of a render surface: clip-space position and texture coordinates.
struct SurfaceVertex {
    float x;
    float y;
    float u;
    float v;
};

static_assert(sizeof(SurfaceVertex) == 16, "a surface vertex is four packed floats");
