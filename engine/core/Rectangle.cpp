/*
 * Derives the corners from the bottom-left anchor: (1, 2, 3, 4) gives top-left (1, 6) and
 * top-right (4, 6).
 */
#include "Rectangle.h"

namespace kel {

Rectangle::Rectangle(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

Point Rectangle::getTopLeft() { return Point(x, y + height); }

Point Rectangle::getTopRight() { return Point(x + width, y + height); }

Point Rectangle::getBottomLeft() { return Point(x, y); }

Point Rectangle::getBottomRight() { return Point(x + width, y); }

}  // namespace kel
