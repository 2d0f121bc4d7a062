/*
 * Makes a frame buffer object with one texture or render buffer per channel at width by height,
 * and frees them again. load rebuilds only when size or channels differ from the snapshot taken at
 * the last build, freeing the old objects first; releaseObjects deletes names only in the context
 * that made them but zeroes the ids either way.
 */
#include "FrameBufferInterface.h"

#include "GlContext.h"

FrameBufferInterface::FrameBufferInterface(std::vector<FrameBufferChannel> channels, int width, int height,
                                           bool autoRelease)
    : NodeResource(autoRelease), channels(std::move(channels)), width(width), height(height) {
    // Builds at once, so a GL context must be current when one is made.
    load();
}

FrameBufferInterface::~FrameBufferInterface() {
    if (loaded) {
        releaseObjects();
    }
}

bool FrameBufferInterface::builtAsDescribed() const {
    if (width != builtWidth || height != builtHeight || channels.size() != builtChannels.size()) {
        return false;
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        const FrameBufferChannel& a = channels[i];
        const FrameBufferChannel& b = builtChannels[i];
        // Ids are compared too; load writes them into channels before the snapshot, so they match
        // unless changed from outside.
        if (a.type != b.type || a.internalFormat != b.internalFormat || a.attachment != b.attachment ||
            a.dataType != b.dataType || a.format != b.format || a.id != b.id) {
            return false;
        }
    }
    return true;
}

void FrameBufferInterface::load() {
    // Scenes load their buffers again on every load pass: making a window-sized
    // buffer anew costs a fresh allocation each time, for the same result.
    if (loaded && builtAsDescribed()) {
        return;
    }
    if (loaded) {
        releaseObjects();
    }
    namesContext = GlContext::current();
    glGenFramebuffers(1, &frameBufferId);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBufferId);
    // A channel of any other type gets no object and no attachment.
    for (FrameBufferChannel& c : channels) {
        if (c.type == 0) {
            glGenTextures(1, &c.id);
            glBindTexture(GL_TEXTURE_2D, c.id);
            // A null data pointer gives storage with undefined contents; nothing is uploaded.
            glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, width, height, 0, c.format, c.dataType, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, c.attachment, GL_TEXTURE_2D, c.id, 0);
        } else if (c.type == 1) {
            glGenRenderbuffers(1, &c.id);
            glBindRenderbuffer(GL_RENDERBUFFER, c.id);
            glRenderbufferStorage(GL_RENDERBUFFER, c.internalFormat, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, c.attachment, GL_RENDERBUFFER, c.id);
        }
    }
    // Leaves the default frame buffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    builtWidth = width;
    builtHeight = height;
    builtChannels = channels;
    NodeResource::load();
}

void FrameBufferInterface::unload() {
    releaseObjects();
    NodeResource::unload();
}

void FrameBufferInterface::releaseObjects() {
    // Names of a context that is gone went with it: forgotten, not deleted.
    const bool owned = GlContext::owns(namesContext);
    // The frame buffer and its attachments are made together, so one check covers all of them.
    if (owned) {
        glDeleteFramebuffers(1, &frameBufferId);
    }
    frameBufferId = 0;
    for (FrameBufferChannel& c : channels) {
        if (c.type == 0) {
            if (owned) {
                glDeleteTextures(1, &c.id);
            }
            c.id = 0;
        } else if (c.type == 1) {
            if (owned) {
                glDeleteRenderbuffers(1, &c.id);
            }
            c.id = 0;
        }
    }
}
