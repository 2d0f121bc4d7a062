#pragma once

#include <string>

class NodeRenderable;
class RenderOptions;

// The lighting shaders declare this many entries of "lights".
const int MAX_LIGHTS = 5;

// Sends the light count and every changed light to the program of
// renderOptions->shader, for a mesh about to be drawn.
void configureLights(RenderOptions* renderOptions, NodeRenderable* node);

// name with index inserted before its first ']'; throws when there is none.
std::string getArrayUniformName(std::string name, unsigned long index);
