#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "DrawHelpers.h"
#include "Material.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "RenderOptions.h"
#include "SpriteMesh.h"
#include "Texture.h"
#include "TriMesh.h"

namespace {

class Meshes : public ::testing::Test {
protected:
    void SetUp() override { ensureGlContext(); }
};

// Tells whether the release rule deleted it.
class WatchedTexture : public Texture {
public:
    bool* deleted;
    explicit WatchedTexture(bool* deleted) : NodeResource(true), Texture("unused.png", 1, 1, false, true), deleted(deleted) {}
    ~WatchedTexture() override { *deleted = true; }
};

class WatchedMaterial : public Material {
public:
    bool* deleted;
    explicit WatchedMaterial(bool* deleted) : Material(1, glm::vec3(1)), deleted(deleted) {}
    ~WatchedMaterial() override { *deleted = true; }
};

void expectUvs(const MeshInterface& mesh, const float uvs[4][2], const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].u, uvs[i][0]) << what << " vertex " << i;
        EXPECT_EQ(mesh.vertices[i].v, uvs[i][1]) << what << " vertex " << i;
    }
}

}  // namespace

TEST_F(Meshes, NewMeshIsLoadedCleanAndOwnsItsGlObjects) {
    TriMesh tri;
    QuadMesh quad;
    for (MeshInterface* mesh : std::vector<MeshInterface*>{&tri, &quad}) {
        EXPECT_TRUE(mesh->loaded);
        EXPECT_FALSE(mesh->dirty);
        EXPECT_TRUE(mesh->vertices.empty());
        EXPECT_TRUE(mesh->indices.empty());
        EXPECT_EQ(glIsVertexArray(mesh->vaoId), GL_TRUE);
        EXPECT_EQ(glIsBuffer(mesh->vboId), GL_TRUE);
        EXPECT_EQ(glIsBuffer(mesh->iboId), GL_TRUE);
        EXPECT_EQ(mesh->referenceCount, 0);
        EXPECT_TRUE(mesh->autoRelease);
    }
    EXPECT_EQ(tri.polygonalDrawMode, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(quad.polygonalDrawMode, static_cast<GLenum>(GL_QUADS));
    EXPECT_NE(tri.vaoId, quad.vaoId);
}

TEST_F(Meshes, EditsIndexTheirVerticesAndMarkTheMeshDirty) {
    TriMesh mesh;
    for (int i = 0; i < 3; ++i) {
        mesh.pushVert(Vertex(static_cast<float>(i), 0, 0));
    }
    EXPECT_EQ(mesh.indices, (std::vector<GLuint>{0, 1, 2}));
    EXPECT_TRUE(mesh.dirty);
    mesh.clean();
    EXPECT_FALSE(mesh.dirty);

    mesh.pushTri(2, 1, 0);
    mesh.pushQuad(0, 1, 2, 0);
    EXPECT_EQ(mesh.indices, (std::vector<GLuint>{0, 1, 2, 2, 1, 0, 0, 1, 2, 0}));
    EXPECT_TRUE(mesh.dirty);

    // What clean uploads is what the GPU holds.
    mesh.clean();
    std::vector<GLuint> uploaded(mesh.indices.size());
    glBindBuffer(GL_COPY_READ_BUFFER, mesh.iboId);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, uploaded.size() * sizeof(GLuint), uploaded.data());
    EXPECT_EQ(uploaded, mesh.indices);

    Vertex v(1, 2, 3);
    EXPECT_EQ(v.red + v.green + v.blue + v.alpha, 4);
    EXPECT_EQ(v.nx + v.ny + v.nz + v.u + v.v, 0);
}

TEST_F(Meshes, OutOfRangeVertexEditsThrowAndChangeNothing) {
    QuadMesh* plane = makePlaneMesh();
    plane->clean();
    std::vector<Vertex> before = plane->vertices;
    EXPECT_THROW(plane->setUV(4, 9, 9), std::out_of_range);
    EXPECT_THROW(plane->setNormal(-1, 9, 9, 9), std::out_of_range);
    EXPECT_FALSE(plane->dirty);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(plane->vertices[i].u, before[i].u);
        EXPECT_EQ(plane->vertices[i].nx, before[i].nx);
    }
    delete plane;
}

TEST_F(Meshes, PlaneAndSpriteQuadsHaveTheirCornersNormalsAndUvs) {
    QuadMesh* plane = makePlaneMesh();
    SpriteMesh sprite;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (MeshInterface* mesh : std::vector<MeshInterface*>{plane, &sprite}) {
        ASSERT_EQ(mesh->vertices.size(), 4u);
        EXPECT_EQ(mesh->indices, (std::vector<GLuint>{0, 1, 2, 3}));
        EXPECT_TRUE(mesh->dirty);
        EXPECT_EQ(mesh->polygonalDrawMode, static_cast<GLenum>(GL_QUADS));
        for (int i = 0; i < 4; ++i) {
            const Vertex& v = mesh->vertices[i];
            EXPECT_EQ(v.x, corners[i][0]);
            EXPECT_EQ(v.y, corners[i][1]);
            EXPECT_EQ(v.z, 0);
            EXPECT_EQ(v.nx, 0);
            EXPECT_EQ(v.ny, 0);
            EXPECT_EQ(v.nz, 1);
            EXPECT_EQ(v.alpha, 1);
            for (float channel : {v.red, v.green, v.blue}) {
                float steps = channel * 255;
                EXPECT_NEAR(steps, std::round(steps), 1e-3) << "not a multiple of 1/255";
                EXPECT_LE(channel, 254 / 255.0f + 1e-6f);
            }
        }
    }
    const float planeUvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float spriteUvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    expectUvs(*plane, planeUvs, "plane");
    expectUvs(sprite, spriteUvs, "sprite");
    EXPECT_EQ(sprite.animatedTexture, nullptr);
    delete plane;
}

TEST_F(Meshes, QuadColoursComeFromConsecutiveRandomNumbers) {
    std::srand(1234);
    QuadMesh* first = makePlaneMesh();
    QuadMesh* second = makePlaneMesh();
    std::srand(1234);
    for (QuadMesh* mesh : {first, second}) {
        for (const Vertex& v : mesh->vertices) {
            float red = static_cast<float>((std::rand() % 255) / 255.0);
            float green = static_cast<float>((std::rand() % 255) / 255.0);
            float blue = static_cast<float>((std::rand() % 255) / 255.0);
            EXPECT_EQ(v.red, red);
            EXPECT_EQ(v.green, green);
            EXPECT_EQ(v.blue, blue);
        }
    }
    delete first;
    delete second;
}

TEST_F(Meshes, BoundingBoxOfPlaneAndOfEmptyMesh) {
    QuadMesh* plane = makePlaneMesh();
    kel::Box box = plane->calcBoundingBox();
    EXPECT_EQ(box.x, -1);
    EXPECT_EQ(box.y, -1);
    EXPECT_EQ(box.z, 0);
    EXPECT_EQ(box.width, 2);
    EXPECT_EQ(box.height, 2);
    EXPECT_EQ(box.depth, 0);
    delete plane;

    TriMesh empty;
    box = empty.calcBoundingBox();
    EXPECT_EQ(box.x, 99999);
    EXPECT_EQ(box.y, 99999);
    EXPECT_EQ(box.z, 99999);
    EXPECT_EQ(box.width, -99999.0f - 99999.0f);
    EXPECT_EQ(box.height, -99999.0f - 99999.0f);
    EXPECT_EQ(box.depth, -99999.0f - 99999.0f);
}

TEST_F(Meshes, TexturesAndMaterialsAreReleasedWithTheirLastMesh) {
    bool textureDeleted = false;
    bool materialDeleted = false;
    WatchedTexture* texture = new WatchedTexture(&textureDeleted);
    WatchedMaterial* material = new WatchedMaterial(&materialDeleted);
    TriMesh* a = new TriMesh();
    TriMesh* b = new TriMesh();
    a->pushTexture(texture);
    b->pushTexture(texture);
    a->pushMaterial(material);
    b->pushMaterial(material);
    EXPECT_EQ(texture->referenceCount, 2);
    EXPECT_EQ(material->referenceCount, 2);
    EXPECT_FALSE(texture->loaded) << "pushing does not load";

    delete a;
    EXPECT_FALSE(textureDeleted);
    EXPECT_FALSE(materialDeleted);
    EXPECT_EQ(texture->referenceCount, 1);
    delete b;
    EXPECT_TRUE(textureDeleted);
    EXPECT_TRUE(materialDeleted);
}

TEST_F(Meshes, MaterialDoesNoLoadingWork) {
    Material material(8, glm::vec3(0.5f));
    material.load();
    EXPECT_FALSE(material.loaded);
    EXPECT_EQ(material.shininess, 8);
    EXPECT_EQ(material.specularColor, glm::vec3(0.5f));
}
