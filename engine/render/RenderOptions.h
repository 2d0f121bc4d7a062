#pragma once

#include <vector>

#include <GL/glew.h>

#include "Node.h"

class Light;
class Shader;

// The state handed down one render traversal. Owns nothing.
class RenderOptions : public Node {
public:
    std::vector<Light*>* lights = nullptr;
    int lastLightCount = 0;
    GLuint currentVao = 0;
    GLuint currentProgram = 0;
    Shader* shader = nullptr;
    Shader* overrideShader = nullptr;
    bool reservedFlag = false;
};
