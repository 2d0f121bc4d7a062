/*
 * A 2D point carried as a Node, defaulting to the origin.
 */
#pragma once

#include "Node.h"

namespace kel {

class Point : public Node {
public:
    float x;
    float y;

    Point(float x = 0, float y = 0) : x(x), y(y) {}
};

}  // namespace kel
