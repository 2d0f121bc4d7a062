#pragma once

#include <GL/glew.h>

// One attachment of a frame buffer.
struct FrameBufferChannel {
    int type;  // 0: texture; 1: render buffer; anything else: nothing
    GLenum internalFormat;
    GLenum attachment;
    GLenum dataType;
    GLenum format;
    GLuint id;
};
