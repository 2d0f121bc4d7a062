#pragma once

#include <vector>

#include <GL/glew.h>

#include "NodeLoadable.h"
#include "SurfaceVertex.h"

class Shader;

// A full-viewport quad that draws one texture into a frame buffer. Takes its
// shader without counting it, and releases it when destroyed. Its names are
// deleted in the context they were made in only (see GlContext).
class RenderSurface : public NodeLoadable {
public:
    std::vector<SurfaceVertex> vertices;
    GLuint vaoId = 0;
    GLuint vboId = 0;
    Shader* shader;

    explicit RenderSurface(Shader* shader);
    ~RenderSurface() override;

    void load() override;
    void unload() override;
    void render(GLuint textureId, GLuint frameBufferId);

private:
    // The context generation the names were made in.
    unsigned namesContext = 0;
};
