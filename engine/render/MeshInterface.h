#pragma once

#include <vector>

#include <GL/glew.h>

#include "Box.h"
#include "NodeLoadable.h"
#include "NodeRenderable.h"
#include "NodeResource.h"
#include "Vertex.h"

class Material;
class Shader;
class Texture;

// GPU geometry: CPU lists of vertices and indices mirrored into one vertex
// array with its own vertex and index buffer, drawn with one primitive mode.
// Holds one reference on each of its textures and materials. Its names are
// deleted in the context they were made in only (see GlContext).
class MeshInterface : public virtual NodeRenderable, public virtual NodeLoadable, public virtual NodeResource {
public:
    // The lists changed since the last upload.
    bool dirty = true;
    bool texturesDirty = true;
    // Public: callers may edit entries in place and then set dirty.
    std::vector<Vertex> vertices;
    std::vector<GLuint> indices;
    std::vector<Material*> materials;
    GLint uvEdgeMode = GL_CLAMP_TO_EDGE;
    GLuint vaoId = 0;
    GLuint vboId = 0;
    GLuint iboId = 0;
    GLenum usage = GL_STATIC_DRAW;
    GLenum polygonalDrawMode;
    std::vector<Texture*> textures;

    // Creates the GL objects at once: a GL context must be current.
    explicit MeshInterface(GLenum polygonalDrawMode);
    ~MeshInterface() override;

    void load() override;
    void unload() override;
    // Uploads both lists again when dirty.
    void clean();
    // One draw with renderOptions->shader; prints "vao bad", "vbo bad",
    // "ibo bad" or "no shader" instead when it cannot draw.
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    // Points the shader's attribute locations at this mesh's vertex buffer.
    void configureDefaultVertexAttributes(Shader* shader);

    // Appends the vertex and its own index.
    void pushVert(Vertex vertex);
    void pushTri(GLuint i0, GLuint i1, GLuint i2);
    void pushQuad(GLuint i0, GLuint i1, GLuint i2, GLuint i3);
    // Throw std::out_of_range for an index outside the vertex list.
    void setNormal(int index, float x, float y, float z);
    void setUV(int index, float u, float v);
    void pushTexture(Texture* texture);
    void pushMaterial(Material* material);

    // Axis-aligned bounds of the positions.
    kel::Box calcBoundingBox();

private:
    // Deletes the vertex array and both buffers, and forgets their names.
    void deleteNames();

    // The context generation the names were made in.
    unsigned namesContext = 0;
};
