/*
 * Transform keeps translation, scale and rotation as separate parts, each with a dirty flag.
 * getModelMatrix builds the model as translation × rotation × scale and rebuilds only the parts
 * that are flagged. MatrixStack holds a current model matrix, a stack of saved ones, a view and a
 * projection, and caches the product MVP until one of them changes.
 */
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "MatrixStack.h"
#include "Transform.h"

namespace {

// w = 1 makes the matrix's translation apply to the point.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

}  // namespace

TEST(TransformTest, NewAndResetGiveTheIdentity) {
    Transform t;
    EXPECT_EQ(t.getModelMatrix(), glm::mat4(1.0f));
    t.translate(1, 2, 3, true);
    t.scale(2, 3, 4, true);
    t.rotate(33, 0, 1, 0, WORLD);
    // Building the matrix before reset shows that reset clears the cached matrix as well as the
    // parts.
    t.getModelMatrix();
    t.reset();
    EXPECT_EQ(t.getModelMatrix(), glm::mat4(1.0f));
}

TEST(TransformTest, RelativeAndAbsoluteChanges) {
    Transform t;
    t.translate(1, 2, 3, true);
    t.translate(1, 2, 3, true);
    // A relative translation adds: (1,2,3) twice gives (2,4,6). An absolute one replaces.
    EXPECT_EQ(t.getTranslationVector(), glm::vec3(2, 4, 6));
    t.translate(1, 2, 3, false);
    EXPECT_EQ(t.getTranslationVector(), glm::vec3(1, 2, 3));
    t.scale(1, 3, 1, false);
    t.scale(2, 2, 2, true);
    // A relative scale multiplies: (1,3,1) × (2,2,2) = (2,6,2).
    EXPECT_EQ(t.scaleVector, glm::vec3(2, 6, 2));
}

TEST(TransformTest, ModelScalesThenRotatesThenTranslates) {
    Transform t;
    t.scale(2, 2, 2, false);
    t.rotate(90, 0, 0, 1, OBJECT);
    t.translate(5, 0, 0, false);
    // (1,0,0) is scaled to (2,0,0), turned 90° about z to (0,2,0), then moved to (5,2,0).
    expectNear(apply(t.getModelMatrix(), {1, 0, 0}), {5, 2, 0});
}

TEST(TransformTest, ObjectAndWorldSpaceCompose) {
    Transform object, world;
    object.rotate(90, 1, 0, 0, OBJECT);
    object.rotate(90, 0, 0, 1, OBJECT);
    world.rotate(90, 1, 0, 0, WORLD);
    world.rotate(90, 0, 0, 1, WORLD);
    // Object space: the second turn is about the already turned z axis.
    expectNear(apply(object.getModelMatrix(), {1, 0, 0}), {0, 0, 1});
    // World turns are about the fixed axes, so here the x turn comes after the z turn and gives a
    // different point.
    expectNear(apply(world.getModelMatrix(), {1, 0, 0}), {0, 1, 0});

    // World turns multiply on one side of the rotation and object turns on the other. A world and
    // an object turn therefore give the same matrix in either order.
    Transform a, b;
    a.rotate(30, 1, 0, 0, WORLD);
    a.rotate(50, 0, 1, 0, OBJECT);
    b.rotate(50, 0, 1, 0, OBJECT);
    b.rotate(30, 1, 0, 0, WORLD);
    glm::mat4 ma = a.getModelMatrix(), mb = b.getModelMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(ma[c][r], mb[c][r], 1e-5);
}

TEST(TransformTest, OnlyTheChangedPartIsRebuilt) {
    Transform t;
    t.scale(2, 2, 2, false);
    t.getModelMatrix();
    // A stale cache shows the change is not rebuilt: the scale matrix is not recomputed
    // for a translation.
    t.scaleMatrix = glm::mat4(1.0f);
    t.translate(1, 0, 0, false);
    EXPECT_FALSE(t.scaleDirty);
    // With the stale identity scale, (1,0,0) only moves by 1, to (2,0,0) and not (3,0,0).
    expectNear(apply(t.getModelMatrix(), {1, 0, 0}), {2, 0, 0});
    // Direct assignment without the flags keeps the cache; with them it is rebuilt.
    t.translationVector = glm::vec3(7, 0, 0);
    // Setting the vector raises no flags, so the cached model still translates by 1.
    expectNear(apply(t.getModelMatrix(), {0, 0, 0}), {1, 0, 0});
    t.translationDirty = true;
    t.modelDirty = true;
    // With both flags set, translation and model are rebuilt from the vector: (7,0,0).
    expectNear(apply(t.getModelMatrix(), {0, 0, 0}), {7, 0, 0});
}

TEST(MatrixStackTest, PushApplyPopRestores) {
    MatrixStack s;
    glm::mat4 base = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    s.applyMatrix(base);
    s.pushMatrix();
    s.applyMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(2, 2, 2)));
    // The scale applies after the saved base: (1,0,0) scaled to (2,0,0) plus (1,2,3) gives
    // (3,2,3).
    expectNear(apply(s.currentModelMatrix, {1, 0, 0}), {3, 2, 3});
    s.popMatrix();
    EXPECT_EQ(s.currentModelMatrix, base);
    EXPECT_TRUE(s.stack.empty());
}

TEST(MatrixStackTest, PopOnEmptyGivesIdentityAndSaysSo) {
    MatrixStack s;
    s.applyMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)));
    s.getMVP();
    testing::internal::CaptureStderr();
    s.popMatrix();
    std::string err = testing::internal::GetCapturedStderr();
    // Popping an empty stack gives the identity model and writes a message with "empty" to
    // standard error.
    EXPECT_EQ(s.currentModelMatrix, glm::mat4(1.0f));
    EXPECT_FALSE(s.mvpDirty);
    EXPECT_NE(err.find("empty"), std::string::npos);
}

TEST(MatrixStackTest, MvpFollowsViewAndIsCachedBetweenChanges) {
    MatrixStack s;
    glm::mat4 proj = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0, 0));
    glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(2, 2, 2));
    s.setProjectionMatrix(proj);
    s.applyMatrix(model);
    // The view starts as the identity, so MVP is first projection × model.
    EXPECT_EQ(s.getMVP(), proj * model);
    s.setViewMatrix(view);
    EXPECT_EQ(s.getMVP(), proj * view * model);
    EXPECT_FALSE(s.mvpDirty);
    EXPECT_FALSE(s.vpDirty);
    // Without a change the cached product comes back untouched.
    s.mvp = glm::mat4(5.0f);
    // The dirty flags are clear, so getMVP hands back the cached mvp, even when it has been
    // overwritten.
    EXPECT_EQ(s.getMVP(), glm::mat4(5.0f));
}
