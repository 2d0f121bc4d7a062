#pragma once

#include <vector>

#include <GL/glew.h>

#include "FrameBufferChannel.h"
#include "NodeResource.h"

// A frame buffer object and the textures and render buffers its channels
// describe. Resized by setting width and height, then unload and load.
class FrameBufferInterface : public NodeResource {
public:
    GLuint frameBufferId = 0;
    std::vector<FrameBufferChannel> channels;
    int width;
    int height;

    FrameBufferInterface(std::vector<FrameBufferChannel> channels, int width, int height, bool autoRelease);
    ~FrameBufferInterface() override;

    // On a loaded frame buffer, first frees what it holds: nothing leaks.
    void load() override;
    void unload() override;

private:
    void releaseObjects();
};
