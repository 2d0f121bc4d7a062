/*
 * Mirrors a mesh's vertex and index lists in one vertex array with its own vertex and index
 * buffer. load makes the names and uploads; clean uploads again only while dirty, and the edit
 * methods set dirty. render checks the names, binds the array and the options' shader, lets the
 * shader set its uniforms, and draws every index. configureDefaultVertexAttributes records offsets
 * into the array that load made, so it must follow load. Textures and materials gain a reference
 * when pushed and lose it in the destructor.
 */
#include "MeshInterface.h"

#include <algorithm>
#include <cstddef>
#include <iostream>

#include "GlContext.h"
#include "Material.h"
#include "RenderOptions.h"
#include "Shader.h"
#include "Texture.h"

namespace {

void reportSkippedDraw(const char* what) { std::cout << what << std::endl << std::endl; }

// Byte offset into the bound vertex buffer, as glVertexAttribPointer takes it.
const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

MeshInterface::MeshInterface(GLenum polygonalDrawMode) : polygonalDrawMode(polygonalDrawMode) {
    // A GL context must be current here: load makes the names and uploads, and clean, since dirty
    // starts true, uploads the lists again.
    load();
    clean();
}

MeshInterface::~MeshInterface() {
    deleteNames();
    for (Texture* texture : textures) {
        texture->decrementAndDelete();
    }
    for (Material* material : materials) {
        material->decrementAndDelete();
    }
}

void MeshInterface::load() {
    if (!loaded) {
        glBindVertexArray(0);
        // Recorded so deleteNames can tell whether these names still exist.
        namesContext = GlContext::current();
        glGenVertexArrays(1, &vaoId);
        glBindVertexArray(vaoId);
        glGenBuffers(1, &vboId);
        glBindBuffer(GL_ARRAY_BUFFER, vboId);
        // Sizes are in bytes: four vertices take 4 * sizeof(Vertex).
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     usage);
        // Bound while the new vertex array is: the array records it as its own.
        glGenBuffers(1, &iboId);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, iboId);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), usage);
        for (Texture* texture : textures) {
            texture->load();
        }
        // Unbound so that later element-buffer binds cannot change this array.
        glBindVertexArray(0);
    }
    // Set in both cases, so a second load makes no new names.
    loaded = true;
}

void MeshInterface::unload() {
    if (loaded) {
        deleteNames();
        for (Texture* texture : textures) {
            texture->unload();
        }
        // Marks the lists dirty so clean uploads them again after a reload.
        dirty = true;
    }
    loaded = false;
}

void MeshInterface::deleteNames() {
    // Names of a context that is gone went with it.
    if (GlContext::owns(namesContext)) {
        glDeleteBuffers(1, &iboId);
        glDeleteBuffers(1, &vboId);
        glDeleteVertexArrays(1, &vaoId);
    }
    // Zeroed even when not deleted; glIsVertexArray(0) is false, so render then reports "vao bad"
    // and skips the draw.
    iboId = 0;
    vboId = 0;
    vaoId = 0;
}

void MeshInterface::clean() {
    if (!dirty) {
        return;
    }
    // The element-array binding belongs to the bound vertex array: bind our own
    // so another mesh's array never gets this index buffer.
    glBindVertexArray(vaoId);
    glBindBuffer(GL_ARRAY_BUFFER, vboId);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, iboId);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 usage);
    glBindVertexArray(0);
    dirty = false;
}

void MeshInterface::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    // An unloaded mesh, whose names are 0, stops here instead of drawing.
    if (glIsVertexArray(vaoId) != GL_TRUE) {
        reportSkippedDraw("vao bad");
        return;
    }
    if (glIsBuffer(vboId) != GL_TRUE) {
        reportSkippedDraw("vbo bad");
        return;
    }
    if (glIsBuffer(iboId) != GL_TRUE) {
        reportSkippedDraw("ibo bad");
        return;
    }
    Shader* shader = renderOptions->shader;
    if (shader == nullptr) {
        reportSkippedDraw("no shader");
        return;
    }
    // Bound on every draw: load, clean, attribute set-up and other drawing code
    // bind arrays behind currentVao's back, and a stale cache would draw with
    // another array (or none).
    renderOptions->currentVao = vaoId;
    glBindVertexArray(vaoId);
    renderOptions->currentProgram = shader->programId;
    glUseProgram(shader->programId);

    // Called after glUseProgram, so the uniform calls the shader makes go to this program.
    shader->clean(matrixStack, renderOptions, this);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Wrap modes apply to whatever texture is bound to GL_TEXTURE_2D on the active unit at this
    // point.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, uvEdgeMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, uvEdgeMode);

    // Every index is drawn: a pushUnitQuad quad adds 4, and pushTri adds 3 more without adding
    // vertices.
    GLsizei count = static_cast<GLsizei>(indices.size());
    // A null offset reads indices from the start of the element buffer this array records.
    glDrawRangeElements(polygonalDrawMode, 0, static_cast<GLuint>(count), count, GL_UNSIGNED_INT, nullptr);
}

void MeshInterface::configureDefaultVertexAttributes(Shader* shader) {
    struct Attribute {
        GLint location;
        GLint size;
        size_t offset;
    };
    // Position takes 3 floats from x, colour 4 from red, normal 3 from nx and UV 2 from u, all
    // with a stride of one Vertex.
    const Attribute attributes[] = {
        {shader->aVertexPositionLocation, 3, offsetof(Vertex, x)},
        {shader->aVertexColorLocation, 4, offsetof(Vertex, red)},
        {shader->aVertexNormalsLocation, 3, offsetof(Vertex, nx)},
        {shader->aVertexUVsLocation, 2, offsetof(Vertex, u)},
    };
    for (const Attribute& attribute : attributes) {
        // An attribute whose location is -1 is left disabled.
        if (attribute.location == -1) {
            continue;
        }
        glBindVertexArray(vaoId);
        // The pointer takes whatever buffer is bound: make it this mesh's.
        glBindBuffer(GL_ARRAY_BUFFER, vboId);
        glEnableVertexAttribArray(static_cast<GLuint>(attribute.location));
        glVertexAttribPointer(static_cast<GLuint>(attribute.location), attribute.size, GL_FLOAT, GL_FALSE,
                              sizeof(Vertex), bufferOffset(attribute.offset));
        glBindVertexArray(0);
    }
}

void MeshInterface::pushVert(Vertex vertex) {
    vertices.push_back(vertex);
    // Each vertex gets its own index: the third vertex pushed gets 2, so vertices pushed alone are
    // drawn in order.
    indices.push_back(static_cast<GLuint>(vertices.size() - 1));
    dirty = true;
}

void MeshInterface::pushTri(GLuint i0, GLuint i1, GLuint i2) {
    indices.insert(indices.end(), {i0, i1, i2});
    dirty = true;
}

void MeshInterface::pushQuad(GLuint i0, GLuint i1, GLuint i2, GLuint i3) {
    indices.insert(indices.end(), {i0, i1, i2, i3});
    dirty = true;
}

void MeshInterface::setNormal(int index, float x, float y, float z) {
    // A negative index becomes a huge size_t, so at throws for it as well.
    Vertex& vertex = vertices.at(static_cast<size_t>(index));
    vertex.nx = x;
    vertex.ny = y;
    vertex.nz = z;
    dirty = true;
}

void MeshInterface::setUV(int index, float u, float v) {
    Vertex& vertex = vertices.at(static_cast<size_t>(index));
    vertex.u = u;
    vertex.v = v;
    dirty = true;
}

void MeshInterface::pushTexture(Texture* texture) {
    // Each push takes one reference, so the same texture pushed twice holds two, released one at a
    // time in the destructor.
    texture->referenceCount += 1;
    textures.push_back(texture);
    texturesDirty = true;
}

void MeshInterface::pushMaterial(Material* material) {
    material->referenceCount += 1;
    materials.push_back(material);
}

kel::Box MeshInterface::calcBoundingBox() {
    // With no vertices these bounds stay as they are, giving a box at 99999 with extents of
    // -199998.
    float minX = 99999, minY = 99999, minZ = 99999;
    float maxX = -99999, maxY = -99999, maxZ = -99999;
    for (const Vertex& vertex : vertices) {
        minX = std::min(minX, vertex.x);
        minY = std::min(minY, vertex.y);
        minZ = std::min(minZ, vertex.z);
        maxX = std::max(maxX, vertex.x);
        maxY = std::max(maxY, vertex.y);
        maxZ = std::max(maxZ, vertex.z);
    }
    // The box is the min corner plus extents: x from -1 to 1 gives x -1 and width 2.
    return kel::Box(minX, minY, minZ, maxX - minX, maxY - minY, maxZ - minZ);
}
