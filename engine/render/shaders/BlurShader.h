#pragma once

#include <string>

#include "Shader.h"

// 9 x 9 box blur of the texture on unit 0 ("texFramebuffer") over a full-screen
// quad: 2D position at attribute location 1, texture coordinates at 2.
class BlurShader : public Shader {
public:
    BlurShader();

    static std::string vertexSource();
    static std::string fragmentSource();
};
