#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game.h"
#include "GlContext.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "RenderSurface.h"
#include "Shader.h"
#include "StandardFrameBuffer.h"
#include "Texture.h"

namespace {

const std::string vertexText =
    "#version 150\n"
    "in vec2 aVertexPosition;\n"
    "in vec2 aVertexUVs;\n"
    "out vec2 uv;\n"
    "void main(){ uv = aVertexUVs; gl_Position = vec4(aVertexPosition, 0.0, 1.0); }\n";
const std::string fragmentText =
    "#version 150\n"
    "in vec2 uv;\n"
    "out vec4 outColor;\n"
    "void main(){ outColor = vec4(uv, 0.0, 1.0); }\n";

// One GL object: its kind and its name.
struct Name {
    const GlObjectKind* kind;
    GLuint id;
    bool alive() const { return kind->is(id) == GL_TRUE; }
};

// Every kind of holder of GL names the engine has, loaded, with its names.
struct Holder {
    const char* kind;
    std::function<NodeLoadable*()> make;
    std::function<std::vector<Name>(NodeLoadable*)> names;
};

std::vector<Name> meshNames(NodeLoadable* n) {
    auto* m = dynamic_cast<QuadMesh*>(n);
    return {{&glVertexArrays, m->vaoId}, {&glBuffers, m->vboId}, {&glBuffers, m->iboId}};
}

std::vector<Name> frameBufferNames(NodeLoadable* n) {
    auto* f = dynamic_cast<StandardFrameBuffer*>(n);
    return {{&glFrameBuffers, f->frameBufferId},
            {&glTextures, f->channels.at(0).id},
            {&glRenderBuffers, f->channels.at(1).id}};
}

std::vector<Name> surfaceNames(NodeLoadable* n) {
    auto* s = dynamic_cast<RenderSurface*>(n);
    return {{&glVertexArrays, s->vaoId}, {&glBuffers, s->vboId}, {&glPrograms, s->shader->programId}};
}

const Holder holders[] = {
    {"shader", [] { return new Shader(vertexText, fragmentText, true); },
     [](NodeLoadable* n) { return std::vector<Name>{{&glPrograms, dynamic_cast<Shader*>(n)->programId}}; }},
    {"mesh", [] { return makePlaneMesh(); }, meshNames},
    {"texture",
     [] {
         auto* t = new Texture("../assets/donutTop.png", 1, 1, false, true);
         t->load();
         return t;
     },
     [](NodeLoadable* n) { return std::vector<Name>{{&glTextures, dynamic_cast<Texture*>(n)->textureId}}; }},
    {"frame buffer", [] { return new StandardFrameBuffer(); }, frameBufferNames},
    {"render surface", [] { return new RenderSurface(new Shader(vertexText, fragmentText, true)); }, surfaceNames},
};

std::string describe(const std::vector<Name>& names) {
    std::string text;
    for (const Name& n : names) {
        text += " " + std::to_string(n.id) + (n.alive() ? "" : " (gone)");
    }
    return text;
}

}  // namespace

// A full-screen switch leaves each holder with names of a context that is
// gone. A fresh context hands out the same numbers again, so deleting them
// there would take another holder's objects: unloaded and deleted in the new
// context, a holder of the old one leaves its twin's objects alone.
TEST(GlContext, NamesOfAnOldContextAreNotDeletedInTheNewOne) {
    ensureGlContext();
    Game game;
    // Textures report their unloading on standard output.
    auto quietly = [](const std::function<void()>& work) {
        testing::internal::CaptureStdout();
        work();
        testing::internal::GetCapturedStdout();
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.kind);
        // Each holder is the first thing made in its context, as its twin is.
        NodeLoadable* old = nullptr;
        NodeLoadable* twin = nullptr;
        quietly([&] {
            game.toggleFullScreen();
            old = h.make();
        });
        const std::vector<Name> oldNames = h.names(old);
        quietly([&] {
            game.toggleFullScreen();
            twin = h.make();
        });
        const std::vector<Name> twinNames = h.names(twin);
        EXPECT_EQ(describe(twinNames), describe(oldNames)) << "a fresh context should hand out the same names";

        quietly([&] {
            old->unload();
            delete old;
        });
        for (const Name& n : twinNames) {
            EXPECT_TRUE(n.alive()) << "the twin's" << describe(twinNames);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // The twin's own names are its to delete.
        quietly([&] {
            twin->unload();
            delete twin;
        });
        // A program still in use only goes once it is not.
        glUseProgram(0);
        for (const Name& n : twinNames) {
            EXPECT_FALSE(n.alive()) << "the twin's" << describe(twinNames);
        }
    }
    EXPECT_FALSE(kel::fullscreen);
}

namespace {

// GL entry points reached through GLEW's pointers; these are what the
// holders delete with (glDeleteTextures is GL 1.1, not GLEW's, and cannot
// be caught this way).
void caught(const char* what) {
    std::fprintf(stderr, "GL called after the context was gone: %s\n", what);
    std::fflush(stderr);
}
void APIENTRY deleteProgramCaught(GLuint) { caught("glDeleteProgram"); }
void APIENTRY deleteShaderCaught(GLuint) { caught("glDeleteShader"); }
void APIENTRY deleteBuffersCaught(GLsizei, const GLuint*) { caught("glDeleteBuffers"); }
void APIENTRY deleteVertexArraysCaught(GLsizei, const GLuint*) { caught("glDeleteVertexArrays"); }
void APIENTRY deleteFramebuffersCaught(GLsizei, const GLuint*) { caught("glDeleteFramebuffers"); }
void APIENTRY deleteRenderbuffersCaught(GLsizei, const GLuint*) { caught("glDeleteRenderbuffers"); }

void catchGlDeletes() {
    glDeleteProgram = deleteProgramCaught;
    glDeleteShader = deleteShaderCaught;
    glDeleteBuffers = deleteBuffersCaught;
    glDeleteVertexArrays = deleteVertexArraysCaught;
    glDeleteFramebuffers = deleteFramebuffersCaught;
    glDeleteRenderbuffers = deleteRenderbuffersCaught;
}

// Class-wide holders, loaded, of every kind: destroyed at exit, after
// whatever ended the program.
void holdUntilExit() {
    static std::vector<std::unique_ptr<NodeLoadable>> kept;
    testing::internal::CaptureStdout();
    for (const Holder& h : holders) {
        kept.emplace_back(h.make());
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace

// How a process can end with holders still alive: main's shut-down lets the
// context go and terminates GLFW, after which the holders must call no GL
// (nor GLFW, which would say "not initialized" on standard error); over a
// failed image the context is still there while they go.
TEST(GlContext, HoldersDestroyedAtExitEndTheProgramQuietly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ensureGlContext();
    EXPECT_EXIT(
        {
            holdUntilExit();
            GlContext::released();
            glfwDestroyWindow(kel::window);
            glfwTerminate();
            catchGlDeletes();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            holdUntilExit();
            Texture image("../assets/no-such-image.png", 1, 1, false, true);
            image.load();
        },
        testing::ExitedWithCode(EXIT_FAILURE), "^image \"../assets/no-such-image.png\" could not be loaded: [^\n]+\n$");
}
