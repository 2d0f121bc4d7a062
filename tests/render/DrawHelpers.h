#pragma once

#include <cstdlib>
#include <string>

#include <GL/glew.h>

#include "GlTestContext.h"
#include "Kel.h"
#include "Shader.h"

// Draws each vertex in its own colour, its position scaled by one half, so a
// unit quad covers the middle of the window.
inline Shader* makeVertexColorShader() {
    return new Shader(
        "#version 150\n"
        "in vec3 aVertexPosition;\n"
        "in vec4 aVertexColor;\n"
        "out vec4 color;\n"
        "void main(){ color = aVertexColor; gl_Position = vec4(aVertexPosition * 0.5, 1.0); }\n",
        std::string("#version 150\n"
                    "in vec4 color;\n"
                    "out vec4 outColor;\n"
                    "void main(){ outColor = color; }\n"),
        true);
}

struct WindowSize {
    int width;
    int height;
};

// Full-window viewport, cleared to the colour; returns the window's size in pixels.
inline WindowSize clearWindow(float r, float g, float b) {
    WindowSize size{0, 0};
    glfwGetFramebufferSize(kel::window, &size.width, &size.height);
    glViewport(0, 0, size.width, size.height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return size;
}

// The pixel at a point given in normalised device coordinates (-1 .. 1).
inline Rgba pixelAtNdc(WindowSize size, float x, float y) {
    return pixelAt(static_cast<int>((x + 1) / 2 * size.width), static_cast<int>((y + 1) / 2 * size.height));
}

inline bool near(Rgba p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string describe(Rgba p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}
