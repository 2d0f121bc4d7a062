#pragma once

#include "Node.h"
#include "Point.h"

namespace kel {

// (x, y) is the bottom-left corner; y grows upward.
class Rectangle : public Node {
public:
    float x;
    float y;
    float width;
    float height;

    Rectangle(float x = 0, float y = 0, float width = 0, float height = 0);

    Point getTopLeft();
    Point getTopRight();
    Point getBottomLeft();
    Point getBottomRight();
};

}  // namespace kel
