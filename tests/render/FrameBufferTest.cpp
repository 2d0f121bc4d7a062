/*
 * Exercises the off-screen framebuffer classes and the full-screen RenderSurface against a live GL
 * context, asking GL directly what each object owns. Each test first calls ensureGlContext. It
 * then inspects the names held in frameBufferId and channels[i].id with glIs* and attachment
 * queries, so it checks both the C++ fields and the GL objects behind them. The framebuffer tests
 * cover construction, unload, repeated load and destruction. The surface tests cover drawing a
 * texture through a BlurShader and the surface's ownership of that shader.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "BlurShader.h"
#include "RenderSurface.h"
#include "SceneHelpers.h"
#include "StandardFrameBuffer.h"

namespace {

// Holds the raw integers GL reports for one attachment: the kind of object (texture or
// renderbuffer) and its name.
struct Attachment {
    GLint type, name;
};

// Binds fbo only for the two queries and binds framebuffer 0 again before returning, so callers
// find the default framebuffer bound afterwards.
Attachment attachmentOf(GLuint fbo, GLenum attachment) {
    Attachment a{0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &a.type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &a.name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return a;
}

// Leaves texture bound to GL_TEXTURE_2D; later queries in the tests rely on that to read further
// parameters of the same texture.
GLint textureWidth(GLuint texture) {
    GLint w = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    return w;
}

}  // namespace

TEST(FrameBufferTest, StandardBufferIsWindowSizedAndComplete) {
    ensureGlContext();
    int w = 0, h = 0;
    glfwGetWindowSize(kel::window, &w, &h);
    StandardFrameBuffer fb;
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Construction is expected to leave the default framebuffer bound.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(fb.width, w);
    EXPECT_EQ(fb.height, h);
    // Two channels are expected: index 0 is the colour texture and index 1 the depth renderbuffer,
    // as the attachment checks below confirm.
    ASSERT_EQ(fb.channels.size(), 2u);
    Attachment colour = attachmentOf(fb.frameBufferId, GL_COLOR_ATTACHMENT0);
    Attachment depth = attachmentOf(fb.frameBufferId, GL_DEPTH_ATTACHMENT);
    EXPECT_EQ(colour.type, GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(colour.name), fb.channels[0].id);
    EXPECT_EQ(depth.type, GL_RENDERBUFFER);
    EXPECT_EQ(static_cast<GLuint>(depth.name), fb.channels[1].id);
    EXPECT_EQ(textureWidth(fb.channels[0].id), w);
    GLint filter = 0;
    // textureWidth just bound channel 0's texture, so this reads that texture's minification
    // filter.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.frameBufferId);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // What is drawn into it lands in its colour texture.
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is (0, 0, 1, 1), so the blue byte at (3, 3) should read 255; it is checked
    // before framebuffer 0 is bound again.
    EXPECT_EQ(pixelAt(3, 3).b, 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(FrameBufferTest, UnloadZeroesNamesButKeepsOtherChannels) {
    ensureGlContext();
    // Channel 1 carries 42 so the test can see that unload leaves it as it was, while channel 0's
    // texture is zeroed and deleted.
    FrameBufferInterface fb({{0, GL_RGBA, GL_COLOR_ATTACHMENT0, GL_UNSIGNED_BYTE, GL_RGBA, 0},
                             {7, GL_RGBA, GL_COLOR_ATTACHMENT1, GL_UNSIGNED_BYTE, GL_RGBA, 42}},
                            8, 8, true);
    GLuint texture = fb.channels[0].id;
    EXPECT_TRUE(glIsTexture(texture));
    fb.unload();
    EXPECT_FALSE(fb.loaded);
    EXPECT_EQ(fb.frameBufferId, 0u);
    EXPECT_EQ(fb.channels[0].id, 0u);
    EXPECT_EQ(fb.channels[1].id, 42u);
    // The name was copied before unload, so this checks that the texture itself was deleted, not
    // only that the field was zeroed.
    EXPECT_FALSE(glIsTexture(texture));
}

TEST(FrameBufferTest, ResizeAndReloadRebuildWithoutLeaking) {
    ensureGlContext();
    StandardFrameBuffer fb;
    std::vector<GLuint> old;
    // Odd cycles unload before loading; even cycles load a still-loaded buffer. The width changes
    // every cycle, so every load must rebuild. The last cycle is 99, which gives a width of 64 +
    // 99 = 163.
    for (int cycle = 0; cycle < 100; ++cycle) {
        old = {fb.frameBufferId, fb.channels[0].id, fb.channels[1].id};
        fb.width = 64 + cycle;
        fb.height = 32;
        if (cycle % 2) {
            fb.unload();
        }
        fb.load();  // a load on a loaded buffer first frees what it holds
        // Streaming cycle names the failing iteration, and ASSERT stops at the first leak instead
        // of repeating it up to 100 times.
        ASSERT_FALSE(glIsFramebuffer(old[0])) << cycle;
        ASSERT_FALSE(glIsTexture(old[1])) << cycle;
        ASSERT_FALSE(glIsRenderbuffer(old[2])) << cycle;
    }
    EXPECT_EQ(textureWidth(fb.channels[0].id), 64 + 99);
    GLuint texture = fb.channels[0].id;
    {
        // A second buffer deleted here must free its own texture but not fb's, which is checked
        // after the block.
        StandardFrameBuffer* gone = new StandardFrameBuffer();
        GLuint t = gone->channels[0].id;
        delete gone;
        EXPECT_FALSE(glIsTexture(t));
    }
    EXPECT_TRUE(glIsTexture(texture));
}

// A load on a loaded buffer builds it anew only when its size or channels
// changed since it was built: an unchanged one keeps its objects and what
// was drawn into them.
TEST(FrameBufferTest, LoadRebuildsOnlyWhatChanged) {
    ensureGlContext();
    // change labels the trace, apply alters a fresh buffer, and rebuilt says whether load must
    // create new objects.
    struct Case {
        const char* change;
        std::function<void(StandardFrameBuffer&)> apply;
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing", [](StandardFrameBuffer&) {}, false},
        {"the width", [](StandardFrameBuffer& fb) { fb.width -= 1; }, true},
        {"the height", [](StandardFrameBuffer& fb) { fb.height -= 1; }, true},
        {"a channel's format", [](StandardFrameBuffer& fb) { fb.channels[0].internalFormat = GL_RGB; }, true},
        {"an unload", [](StandardFrameBuffer& fb) { fb.unload(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh buffer for each case keeps one case's change from carrying into the next.
        StandardFrameBuffer fb;
        // Clearing to blue gives the unchanged case something to lose: if load rebuilt anyway, the
        // blue pixel would be gone.
        glBindFramebuffer(GL_FRAMEBUFFER, fb.frameBufferId);
        glViewport(0, 0, fb.width, fb.height);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const std::vector<GLuint> before = {fb.frameBufferId, fb.channels[0].id, fb.channels[1].id};

        c.apply(fb);
        fb.load();
        ASSERT_TRUE(fb.loaded);
        const std::vector<GLuint> after = {fb.frameBufferId, fb.channels[0].id, fb.channels[1].id};
        glBindFramebuffer(GL_FRAMEBUFFER, fb.frameBufferId);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        if (c.rebuilt) {
            // Fails only when the old texture still exists under a different name, so a rebuild
            // that reuses the same name passes.
            EXPECT_FALSE(glIsTexture(before[1]) && after[1] != before[1]) << "the old colour texture leaked";
            EXPECT_EQ(textureWidth(fb.channels[0].id), fb.width);
            GLint format = 0;
            // textureWidth left channel 0's texture bound, so this reads its internal format,
            // which must be GL_RGB in the format case.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
            EXPECT_EQ(format, static_cast<GLint>(fb.channels[0].internalFormat));
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(pixelAt(3, 3).b, 255) << "what was drawn is gone";
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

TEST(RenderSurfaceTest, DrawsTheTextureOverTheViewport) {
    ensureGlContext();
    WindowSize size = clearWindow(0, 0, 0);
    // A 2x2 texture: red on the bottom row, green on the top.
    const unsigned char pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The surface takes the shader pointer and, as the last test shows, deletes it when destroyed.
    RenderSurface surface(new BlurShader());
    GLuint vao = surface.vaoId;
    surface.load();  // already loaded: creates nothing
    EXPECT_EQ(surface.vaoId, vao);
    // Depth testing is turned off first so that the check below shows render itself turning it on.
    glDisable(GL_DEPTH_TEST);
    surface.render(texture, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint wrap = 0;
    // Reads the wrap mode of whatever texture render left bound to GL_TEXTURE_2D.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    // Blurred, but the top stays green and the bottom red.
    Rgba top = pixelAtNdc(size, 0, 0.9f);
    Rgba bottom = pixelAtNdc(size, 0, -0.9f);
    // The thresholds of 200 and 60 leave room for the blur's averaging while still telling the two
    // colours apart.
    EXPECT_GT(top.g, 200) << describe(top);
    EXPECT_LT(top.r, 60) << describe(top);
    EXPECT_GT(bottom.r, 200) << describe(bottom);
    glDeleteTextures(1, &texture);
}

TEST(RenderSurfaceTest, DestroyingReleasesTheUncountedShader) {
    ensureGlContext();
    // Watched sets its flag on destruction. The override on its destructor compiles only because
    // BlurShader's destructor is virtual, so a delete through a BlurShader pointer reaches it.
    struct Watched : BlurShader {
        bool* deleted;
        explicit Watched(bool* d) : deleted(d) {}
        ~Watched() override { *deleted = true; }
    };
    bool deleted = false;
    auto* surface = new RenderSurface(new Watched(&deleted));
    GLuint vbo = surface->vboId;
    delete surface;
    EXPECT_TRUE(deleted);
    // The surface's vertex buffer name, copied before the delete, must no longer name a buffer.
    EXPECT_FALSE(glIsBuffer(vbo));
}
