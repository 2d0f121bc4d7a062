/*
 * Full-screen quad pass. load builds one vertex array and buffer for four x, y, u, v vertices and
 * points the shader's position and UV attributes at them. render draws the quad with one texture
 * into a given frame buffer.
 */
#include "RenderSurface.h"

#include "GlContext.h"
#include "Shader.h"

RenderSurface::RenderSurface(Shader* shader) : shader(shader) {
    // Corners run clockwise from the top left and cover clip space from -1 to 1; UV (0, 1) sits at
    // the top left.
    vertices.push_back({-1, 1, 0, 1});
    vertices.push_back({1, 1, 1, 1});
    vertices.push_back({1, -1, 1, 0});
    vertices.push_back({-1, -1, 0, 0});
    load();
}

RenderSurface::~RenderSurface() {
    RenderSurface::unload();
    shader->decrementAndDelete();
}

void RenderSurface::load() {
    if (!loaded) {
        shader->load();
        glUseProgram(shader->programId);
        // The generation is recorded so that unload deletes these names only in the context that
        // made them.
        namesContext = GlContext::current();
        glGenVertexArrays(1, &vaoId);
        glBindVertexArray(vaoId);
        glGenBuffers(1, &vboId);
        glBindBuffer(GL_ARRAY_BUFFER, vboId);
        glBufferData(GL_ARRAY_BUFFER, sizeof(SurfaceVertex) * vertices.size(), vertices.data(), GL_STATIC_DRAW);
        const struct {
            GLint location;
            size_t offset;
        } attributes[] = {{shader->aVertexPositionLocation, 0}, {shader->aVertexUVsLocation, 8}};
        for (const auto& a : attributes) {
            // A location of -1 means the program has no such attribute, so it is left unset.
            if (a.location != -1) {
                glBindVertexArray(vaoId);
                glEnableVertexAttribArray(a.location);
                glVertexAttribPointer(a.location, 2, GL_FLOAT, GL_FALSE, sizeof(SurfaceVertex),
                                      reinterpret_cast<const void*>(a.offset));
                glBindVertexArray(0);
            }
        }
        glBindVertexArray(0);
    }
    NodeLoadable::load();
}

void RenderSurface::unload() {
    if (loaded) {
        // Names of a context that is gone went with it.
        if (GlContext::owns(namesContext)) {
            glDeleteBuffers(1, &vboId);
            glDeleteVertexArrays(1, &vaoId);
        }
        // These are zeroed even when left undeleted, so no stale name is used later.
        vboId = 0;
        vaoId = 0;
        shader->unload();
    }
    NodeLoadable::unload();
}

void RenderSurface::render(GLuint textureId, GLuint frameBufferId) {
    glUseProgram(shader->programId);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBufferId);
    glBindVertexArray(vaoId);
    // Depth testing is off so the quad is neither rejected by nor written to the depth buffer; it
    // is turned back on afterwards.
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}
