#pragma once

#include "Rectangle.h"

namespace kel {

// (x, y, z) is the corner with the smallest coordinates.
class Box : public Rectangle {
public:
    float z;
    float depth;

    Box(float x = 0, float y = 0, float z = 0, float width = 0, float height = 0, float depth = 0)
        : Rectangle(x, y, width, height), z(z), depth(depth) {}
};

}  // namespace kel
