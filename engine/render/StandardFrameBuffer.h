#pragma once

#include "FrameBufferInterface.h"

// A colour texture and a depth render buffer at the current window's size.
class StandardFrameBuffer : public FrameBufferInterface {
public:
    StandardFrameBuffer();
};
