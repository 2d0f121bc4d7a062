/*
 * Draws quad meshes into the test GL window and reads pixels back to check how QuadMesh renders. A
 * mesh is first cleaned, which uploads its vertex and index data, and then configured, which links
 * its vertex array to a shader's attributes; only after both can render draw it with a MatrixStack
 * and RenderOptions. On a successful draw, render records the bound vertex array and program in
 * currentVao and currentProgram. When a draw cannot happen, render prints the reason on standard
 * output. The tests capture that output and compare it, and they expect nothing at all to be
 * printed when the draw succeeds.
 */
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "BlurShader.h"
#include "DepthMapShader.h"
#include "DrawHelpers.h"
#include "MatrixStack.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "RenderOptions.h"

namespace {

const float corner = 0.47f;  // just inside the corners of the half-size quad

class MeshDrawing : public ::testing::Test {
protected:
    Shader* shader = nullptr;
    MatrixStack matrixStack;
    RenderOptions options;

    void SetUp() override {
        ensureGlContext();
        shader = makeVertexColorShader();
        ASSERT_NE(shader->programId, 0u);
        options.shader = shader;
    }
    void TearDown() override {
        shader->unload();
        delete shader;
    }

    // A plane with red, green, blue and white corners (top-left, clockwise),
    // ready to draw as an entity would prepare it.
    QuadMesh* makeColouredPlane() {
        QuadMesh* plane = makePlaneMesh();
        const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            plane->vertices[i].red = colours[i][0];
            plane->vertices[i].green = colours[i][1];
            plane->vertices[i].blue = colours[i][2];
        }
        // The order matters: clean uploads the changed vertex colours before the attributes are
        // pointed at the buffers.
        plane->clean();
        plane->configureDefaultVertexAttributes(shader);
        return plane;
    }
};

// Two side-by-side quads in one vertex list; the index list picks which one draws.
QuadMesh* makeTwoQuadMesh(float red, float green, float blue, const std::vector<GLuint>& indices) {
    // Vertices go in as top-left, top-right, bottom-right, bottom-left. Indices 0 to 3 cover x
    // from -1.8 to -0.2, and 4 to 7 cover x from 0.2 to 1.8, so under the identity matrix a probe
    // at -0.5 can only be hit by the first quad and a probe at 0.5 only by the second.
    QuadMesh* mesh = new QuadMesh();
    const float xs[2][2] = {{-1.8f, -0.2f}, {0.2f, 1.8f}};
    for (const auto& x : xs) {
        for (const auto& p : {glm::vec2(x[0], 1), glm::vec2(x[1], 1), glm::vec2(x[1], -1), glm::vec2(x[0], -1)}) {
            Vertex v(p.x, p.y, 0);
            v.red = red;
            v.green = green;
            v.blue = blue;
            mesh->pushVert(v);
        }
    }
    mesh->indices = indices;
    return mesh;
}

}  // namespace

TEST_F(MeshDrawing, PlaneShowsItsCornerColours) {
    QuadMesh* plane = makeColouredPlane();
    WindowSize size = clearWindow(0, 0, 0);
    testing::internal::CaptureStdout();
    plane->render(&matrixStack, &options);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The saved image is only for looking at by hand; nothing here reads it back.
    writePng("/tmp/kel-plane.png", size.width, size.height, readPixels(0, 0, size.width, size.height));

    struct Probe {
        float x, y;
        int r, g, b;
    };
    // The tolerance of 24 allows for colour blending near each corner. The 0.8 probes lie outside
    // the plane and must stay at the black clear colour.
    const Probe probes[] = {
        {-corner, corner, 255, 0, 0},  {corner, corner, 0, 255, 0}, {corner, -corner, 0, 0, 255},
        {-corner, -corner, 255, 255, 255}, {0.8f, 0.8f, 0, 0, 0},     {-0.8f, -0.8f, 0, 0, 0},
    };
    for (const Probe& p : probes) {
        Rgba got = pixelAtNdc(size, p.x, p.y);
        EXPECT_TRUE(near(got, p.r, p.g, p.b, 24)) << "at (" << p.x << ", " << p.y << "): " << describe(got);
    }
    EXPECT_EQ(options.currentVao, plane->vaoId);
    EXPECT_EQ(options.currentProgram, shader->programId);
    delete plane;
}

TEST_F(MeshDrawing, UnloadedMeshReportsBadVaoUntilReloaded) {
    QuadMesh* plane = makeColouredPlane();
    // Unloading zeroes vaoId and marks the mesh dirty, so it needs a full load, clean and
    // configure before it can draw again.
    plane->unload();
    EXPECT_EQ(plane->vaoId, 0u);
    EXPECT_TRUE(plane->dirty);

    WindowSize size = clearWindow(0, 0, 0);
    testing::internal::CaptureStdout();
    plane->render(&matrixStack, &options);
    // The reason is followed by an empty line, and the tolerance of 0 demands an untouched black
    // window.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vao bad\n\n");
    EXPECT_TRUE(near(pixelAtNdc(size, 0, 0), 0, 0, 0, 0));

    // What an entity does on its next load.
    plane->load();
    plane->clean();
    plane->configureDefaultVertexAttributes(shader);
    testing::internal::CaptureStdout();
    plane->render(&matrixStack, &options);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Rgba got = pixelAtNdc(size, -corner, corner);
    EXPECT_TRUE(near(got, 255, 0, 0, 24)) << describe(got);
    delete plane;
}

TEST_F(MeshDrawing, DrawThatCannotHappenSaysWhyAndChangesNothing) {
    struct Case {
        const char* message;
        std::function<void(QuadMesh*, RenderOptions*)> breakIt;
    };
    const Case cases[] = {
        {"vao bad\n\n", [](QuadMesh* m, RenderOptions*) { glDeleteVertexArrays(1, &m->vaoId); }},
        {"vbo bad\n\n", [](QuadMesh* m, RenderOptions*) { glDeleteBuffers(1, &m->vboId); }},
        {"ibo bad\n\n", [](QuadMesh* m, RenderOptions*) { glDeleteBuffers(1, &m->iboId); }},
        {"no shader\n\n", [](QuadMesh*, RenderOptions* o) { o->shader = nullptr; }},
    };
    // Each case breaks one thing on a fresh plane with fresh options. Rendering twice shows the
    // message comes every time, and currentVao and currentProgram staying 0 show that a failed
    // draw records no GL state.
    for (const Case& c : cases) {
        QuadMesh* plane = makeColouredPlane();
        RenderOptions fresh;
        fresh.shader = shader;
        c.breakIt(plane, &fresh);
        WindowSize size = clearWindow(0, 0, 0);
        testing::internal::CaptureStdout();
        plane->render(&matrixStack, &fresh);
        plane->render(&matrixStack, &fresh);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.message) + c.message);
        EXPECT_EQ(fresh.currentVao, 0u) << c.message;
        EXPECT_EQ(fresh.currentProgram, 0u) << c.message;
        EXPECT_TRUE(near(pixelAtNdc(size, 0, 0), 0, 0, 0, 0)) << c.message;
        delete plane;
    }
}

TEST_F(MeshDrawing, EmptyIndexListDrawsNothingSilently) {
    QuadMesh* plane = makeColouredPlane();
    WindowSize size = clearWindow(0, 0, 0);
    // With the indices cleared and the mesh re-cleaned, render draws nothing and still prints
    // nothing.
    plane->indices.clear();
    plane->dirty = true;
    plane->clean();
    testing::internal::CaptureStdout();
    plane->render(&matrixStack, &options);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(near(pixelAtNdc(size, 0, 0), 0, 0, 0, 0));
    delete plane;
}

// clean binds an index buffer while the previous mesh's vertex array may still
// be bound; each array must keep its own.
TEST_F(MeshDrawing, MeshesDrawnAlternatelyKeepTheirOwnIndexBuffers) {
    QuadMesh* left = makeTwoQuadMesh(1, 0, 0, {0, 1, 2, 3});
    QuadMesh* right = makeTwoQuadMesh(0, 1, 0, {4, 5, 6, 7});
    // right is not cleaned here; its first clean happens inside the loop, while left's vertex
    // array may still be bound.
    left->clean();
    left->configureDefaultVertexAttributes(shader);
    right->configureDefaultVertexAttributes(shader);
    WindowSize size = clearWindow(0, 0, 0);

    for (int frame = 0; frame < 2; ++frame) {
        left->render(&matrixStack, &options);
        right->dirty = true;
        right->clean();
        right->render(&matrixStack, &options);
        left->dirty = true;
        left->clean();
    }
    left->render(&matrixStack, &options);

    // If an index buffer had been attached to the wrong vertex array, one mesh would draw the
    // other quad's position, and one of these probes would lose its colour.
    Rgba leftPixel = pixelAtNdc(size, -0.5f, 0);
    Rgba rightPixel = pixelAtNdc(size, 0.5f, 0);
    EXPECT_TRUE(near(leftPixel, 255, 0, 0)) << describe(leftPixel);
    EXPECT_TRUE(near(rightPixel, 0, 255, 0)) << describe(rightPixel);
    delete left;
    delete right;
}

// Load and attribute set-up end by binding no vertex array at all; the next
// draw with the same options must still draw with the mesh's own.
TEST_F(MeshDrawing, DrawAfterOtherCodeUnbindsTheVertexArrayStillDraws) {
    QuadMesh* plane = makeColouredPlane();
    QuadMesh* other = makeColouredPlane();
    WindowSize size = clearWindow(0, 0, 0);
    plane->render(&matrixStack, &options);
    // options now name plane's array. The draw below must rebind it anyway, because configure has
    // left no array bound.
    ASSERT_EQ(options.currentVao, plane->vaoId);

    clearWindow(0, 0, 0);
    plane->configureDefaultVertexAttributes(shader);
    plane->render(&matrixStack, &options);
    // The bottom-right corner is the plane's blue vertex.
    Rgba got = pixelAtNdc(size, corner, -corner);
    EXPECT_TRUE(near(got, 0, 0, 255, 24)) << describe(got);

    // Another array bound behind the options' back.
    clearWindow(0, 0, 0);
    glBindVertexArray(other->vaoId);
    other->vertices[2].blue = 0;
    other->vertices[2].green = 1;
    other->dirty = true;
    other->clean();
    glBindVertexArray(other->vaoId);
    // Just before this draw, other's vertex 2 was made green and its array bound, so blue here
    // shows that plane drew with its own array.
    plane->render(&matrixStack, &options);
    got = pixelAtNdc(size, corner, -corner);
    EXPECT_TRUE(near(got, 0, 0, 255, 24)) << describe(got);
    delete plane;
    delete other;
}

TEST_F(MeshDrawing, DepthMapShaderWritesDepthThroughItsMatrix) {
    DepthMapShader* depth = new DepthMapShader();
    QuadMesh* plane = makePlaneMesh();
    plane->clean();
    plane->configureDefaultVertexAttributes(depth);
    options.shader = depth;
    // The half scale goes onto the stack, so the depth shader must apply the model matrix like any
    // other shader.
    matrixStack.applyMatrix(glm::scale(glm::mat4(1), glm::vec3(0.5f)));

    // The clear colour is blue, so anything the shader does not draw keeps blue exactly.
    WindowSize size = clearWindow(0, 0, 1);
    plane->render(&matrixStack, &options);
    Rgba inside = pixelAtNdc(size, 0.3f, 0.3f);
    Rgba outside = pixelAtNdc(size, 0.8f, 0.8f);
    // z = 0 lands at depth 0.5 with the default depth range.
    EXPECT_TRUE(near(inside, 128, 0, 0, 2)) << describe(inside);
    EXPECT_EQ(inside.a, 255);
    EXPECT_TRUE(near(outside, 0, 0, 255, 0)) << describe(outside);
    delete plane;
    depth->unload();
    delete depth;
}

TEST_F(MeshDrawing, BlurShaderKeepsAnEvenTextureOnUnitZero) {
    BlurShader* blur = new BlurShader();
    QuadMesh* plane = makePlaneMesh();
    plane->clean();
    plane->configureDefaultVertexAttributes(blur);
    options.shader = blur;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char teal[4 * 4 * 4] = {
#define TEAL 0, 128, 128, 255
        TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL, TEAL,
#undef TEAL
    };
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, teal);
    // The default minifying filter uses mipmaps, and a texture with no mipmap levels would sample
    // as incomplete; nearest filtering avoids that.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    // The texture is one even colour, so averaging neighbouring texels gives teal back. The red
    // clear colour shows up anywhere the blur quad does not cover.
    WindowSize size = clearWindow(1, 0, 0);
    plane->render(&matrixStack, &options);
    // The blur's quad fills the window.
    for (float p : {-0.9f, 0.0f, 0.9f}) {
        Rgba got = pixelAtNdc(size, p, p);
        EXPECT_TRUE(near(got, 0, 128, 128, 2)) << describe(got);
    }
    glDeleteTextures(1, &texture);
    delete plane;
    blur->unload();
    delete blur;
}
