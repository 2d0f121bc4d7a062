/*
 * Sets up a two-channel frame buffer: an RGBA colour texture and a depth attachment.
 */
#include "StandardFrameBuffer.h"

#include <GLFW/glfw3.h>

StandardFrameBuffer::StandardFrameBuffer() : FrameBufferInterface({}, 1, 1, true) {
    channels.push_back({0, GL_RGBA, GL_COLOR_ATTACHMENT0, GL_BYTE, GL_RGBA, 0});
    channels.push_back({1, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT, 0, GL_DEPTH_COMPONENT, 0});
    int w = 0;
    int h = 0;
    glfwGetWindowSize(glfwGetCurrentContext(), &w, &h);
    // The buffer starts at 1 x 1 and is rebuilt only when the current window's size differs.
    if (w != width || h != height) {
        width = w;
        height = h;
        unload();
        load();
    }
}
