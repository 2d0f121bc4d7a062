/*
 * Sets only the position; colour stays opaque white, and normal and UVs stay zero.
 */
#include "Vertex.h"

Vertex::Vertex(float x, float y, float z) : x(x), y(y), z(z) {}
