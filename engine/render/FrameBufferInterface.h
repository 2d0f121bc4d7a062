#pragma once

#include <vector>

#include <GL/glew.h>

#include "FrameBufferChannel.h"
#include "NodeResource.h"

// A frame buffer object and the textures and render buffers its channels
// describe. Resized by setting width and height, then unload and load. Its
// names are deleted in the context they were made in only (see GlContext).
class FrameBufferInterface : public NodeResource {
public:
    GLuint frameBufferId = 0;
    std::vector<FrameBufferChannel> channels;
    int width;
    int height;

    FrameBufferInterface(std::vector<FrameBufferChannel> channels, int width, int height, bool autoRelease);
    ~FrameBufferInterface() override;

    // A loaded frame buffer stays as it is while its size and channels are
    // those it was built with; otherwise it first frees what it holds and is
    // built anew: nothing leaks.
    void load() override;
    void unload() override;

private:
    void releaseObjects();
    bool builtAsDescribed() const;

    // What the objects held were made for.
    int builtWidth = 0;
    int builtHeight = 0;
    std::vector<FrameBufferChannel> builtChannels;
    // The context generation they were made in.
    unsigned namesContext = 0;
};
