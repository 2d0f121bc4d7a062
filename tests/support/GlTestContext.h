#pragma once

#include <string>
#include <vector>

#include <GL/glew.h>

// A real window and GL context for tests, made once per test process with
// kel::initialize (tests run under an X server, Xvfb on machines without one).
void ensureGlContext();

// RGBA pixels of the back buffer's rectangle, bottom row first.
std::vector<unsigned char> readPixels(int x, int y, int width, int height);

// The RGBA pixel at (x, y), counted from the bottom-left corner.
struct Rgba {
    int r, g, b, a;
};
Rgba pixelAt(int x, int y);

// One kind of GL object, with the glIs* query that tells whether a name is one.
struct GlObjectKind {
    const char* name;
    GLboolean (*is)(GLuint);
};
extern const GlObjectKind glPrograms, glShaderStages, glTextures, glBuffers, glVertexArrays, glFrameBuffers,
    glRenderBuffers;
// How many names, from 1 to one far past what tests hand out, are live
// objects of that kind in the current context.
int countLiveObjects(const GlObjectKind& kind);

// Writes RGBA pixels (bottom row first, as read back) to a PNG, top row first.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

// Writes pixels of 1 to 4 channels (top row first, tightly packed) to a PNG.
bool writeImagePng(const std::string& path, int width, int height, int channels,
                   const std::vector<unsigned char>& pixels);

// Runs a shell command, returning its exit status; its standard output and
// error are collected into out when given.
int runCommand(const std::string& command, std::string* out = nullptr);

// From here on standard output goes to the file: for a death test's child,
// whose standard output the parent cannot see.
void stdoutToFile(const std::string& file);

// A fresh empty directory for a test's files.
std::string makeTempDir();
