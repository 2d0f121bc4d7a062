/*
 * Tests Scene: its state right after construction, the order of loading and updating, a child list
 * that can hold duplicates, the GL state render leaves behind, the shadow pass, how unload resets
 * light uploads, and what the destructor frees. Probe and ProbeCamera append to a log vector owned
 * by the test, so a test can compare the exact order of calls. The fixture builds a GL context, a
 * Game and a Scene for every test and hides the output the scene prints when it is deleted.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "DepthMapShader.h"
#include "Entity.h"
#include "Game.h"
#include "KelRenderOptions.h"
#include "Light.h"
#include "PerspectiveCamera.h"
#include "PointLight.h"
#include "RenderSurface.h"
#include "Scene.h"
#include "SceneHelpers.h"
#include "StandardFrameBuffer.h"

namespace {

// Records what reaches it, and in which order relative to the scene's own load.
struct Probe : Entity {
    // Not owned: it points at the test's vector, which must outlive the probe.
    std::vector<std::string>* log;
    // Keeps the last Step pointer passed to update, so a test can tell the global step apart from
    // one the scene passes through.
    Step* seen = nullptr;
    explicit Probe(std::vector<std::string>* log) : log(log) {}
    void update(Step* s) override {
        seen = s;
        log->push_back("update child");
    }
    void render(MatrixStack*, RenderOptions* ro) override {
        // The log line records whether an override shader is set, which tells a shadow pass apart
        // from a normal render.
        log->push_back(ro->overrideShader ? "render child with override" : "render child");
    }
    void load() override { log->push_back("load child"); }
    void unload() override { log->push_back("unload child"); }
};

struct ProbeCamera : PerspectiveCamera {
    std::vector<std::string>* log;
    Step* seen = nullptr;
    explicit ProbeCamera(std::vector<std::string>* log) : log(log) {}
    void update(Step* s) override {
        seen = s;
        log->push_back("update camera");
        // Forwards to the base update so the camera still does its normal work after logging.
        PerspectiveCamera::update(s);
    }
};

class SceneTest : public testing::Test {
protected:
    std::vector<std::string> log;
    Game* game = nullptr;
    Scene* scene = nullptr;
    void SetUp() override {
        // The Scene constructor already loads its render surface, as NewSceneState checks, so a GL
        // context must exist first.
        ensureGlContext();
        game = new Game();
        scene = new Scene(game);
    }
    void TearDown() override {
        // Deleting the scene prints text, as the lifetime test shows. The scene goes before the
        // game it was built with.
        testing::internal::CaptureStdout();
        delete scene;
        testing::internal::GetCapturedStdout();
        delete game;
    }
};

}  // namespace

TEST_F(SceneTest, NewSceneState) {
    ASSERT_EQ(scene->cameras.size(), 1u);
    EXPECT_EQ(scene->cameras[0], scene->activeCamera);
    EXPECT_NE(dynamic_cast<PerspectiveCamera*>(scene->activeCamera), nullptr);
    EXPECT_TRUE(scene->children.empty());
    EXPECT_TRUE(scene->lights.empty());
    EXPECT_FALSE(scene->loaded);
    EXPECT_EQ(scene->renderOptions->lights, &scene->lights);
    EXPECT_EQ(scene->renderOptions->shader, nullptr);
    EXPECT_EQ(scene->renderOptions->overrideShader, nullptr);
    EXPECT_EQ(scene->renderOptions->lastLightCount, 0);
    EXPECT_FALSE(scene->renderOptions->debugMode);
    const float clear[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scene->clearColor[i], clear[i]);
    // The frame buffer starts with a count of 0, not one held by the scene.
    EXPECT_EQ(scene->frameBuffer->referenceCount, 0);
    EXPECT_TRUE(scene->renderSurface->loaded);
}

// Two updates show that loading happens only once, on the first update, and before the camera
// updates. The camera receives the step the scene was given, while children receive kel::step.
TEST_F(SceneTest, FirstUpdateLoadsBeforeTheCameraAndChildrenGetTheGlobalStep) {
    auto* camera = new ProbeCamera(&log);
    scene->cameras.push_back(camera);
    scene->activeCamera = camera;
    // Allocated on the stack because the scene never deletes its children.
    Probe child(&log);
    scene->addChild(&child);
    Step own;
    scene->update(&own);
    scene->update(&own);
    EXPECT_EQ(log, (std::vector<std::string>{"load child", "update camera", "update child", "update camera",
                                             "update child"}));
    EXPECT_EQ(camera->seen, &own);
    EXPECT_EQ(child.seen, &kel::step);
}

// addChild keeps duplicates, and rendering visits each entry. Removing an unknown child changes
// nothing. Removing a child drops all of its copies and keeps the other children in order.
TEST_F(SceneTest, ChildrenAddedTwiceAreDrawnTwiceAndRemovedTogether) {
    Probe a(&log), b(&log);
    scene->addChild(&a);
    scene->addChild(&b);
    scene->addChild(&a);
    scene->render(nullptr, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "render child"), 3);
    Probe stranger(&log);
    scene->removeChild(&stranger);
    EXPECT_EQ(scene->children.size(), 3u);
    scene->removeChild(&a);
    EXPECT_EQ(scene->children, (std::vector<Entity*>{&b}));
}

TEST_F(SceneTest, RenderClearsTheViewportAndLeavesTheStateOn) {
    game->setViewport(10, 20, 100, 50);
    scene->clearColor[0] = 1;
    scene->clearColor[1] = 0.5f;
    // Starts from the opposite state, so the assertions below only pass if render sets it itself.
    glClearColor(0, 0, 0, 1);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 1280, 720);
    glClear(GL_COLOR_BUFFER_BIT);
    // With clearColor {1, 0.5, 0, 1}, the clear inside the scissor gives red 255 and green 0.5 ×
    // 255 = 127.5, which reads as 128 ± 1. The pixel (5, 5) lies outside the 10..110 × 20..70
    // rectangle, so it keeps the black of the earlier full clear.
    scene->render(nullptr, nullptr);
    for (GLenum cap : {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST}) {
        EXPECT_TRUE(glIsEnabled(cap)) << cap;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[3], 50);
    Rgba inside = pixelAt(15, 25);
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(inside.g, 128, 1);
    EXPECT_EQ(pixelAt(5, 5).r, 0);  // outside the scissor
}

TEST_F(SceneTest, RenderShadowsRestoresTheOverrideAndTheDefaultFrameBuffer) {
    Probe child(&log);
    scene->addChild(&child);
    auto* mine = new FlatShader(1, 1, 1);
    scene->renderOptions->overrideShader = mine;
    game->setViewport(0, 0, 320, 200);
    // After this pass the override is put back, frame buffer 0 is bound again, both buffers match
    // the 320 × 200 viewport, the shadow map is depth channel 0, and the child is drawn once with
    // the override set.
    scene->renderShadows(nullptr, nullptr);
    EXPECT_EQ(scene->renderOptions->overrideShader, mine);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(scene->frameBuffer->width, 320);
    EXPECT_EQ(scene->depthBuffer->height, 200);
    EXPECT_EQ(scene->renderOptions->shadowMapTextureId, scene->depthBuffer->channels[0].id);
    EXPECT_EQ(log, (std::vector<std::string>{"render child with override"}));
    // The override is cleared before the shader is deleted, so the scene never holds a dangling
    // pointer during TearDown.
    scene->renderOptions->overrideShader = nullptr;
    delete mine;
}

TEST_F(SceneTest, UnloadMakesLightsGoAgainToTheNextProgram) {
    scene->lights.push_back(new PointLight({0, 0, 0}, {1, 1, 1}, 0, 0, 0));
    // These two lines fake a light that was already sent. unload must set the count back to 0 and
    // mark the light dirty, so the next program receives it again.
    scene->renderOptions->lastLightCount = 1;
    scene->lights[0]->dirty = false;
    scene->load();
    scene->unload();
    EXPECT_FALSE(scene->loaded);
    EXPECT_EQ(scene->renderOptions->lastLightCount, 0);
    EXPECT_TRUE(scene->lights[0]->dirty);
}

// Not a fixture test, because the deletion and the capture of its output are what it checks.
TEST(SceneLifetimeTest, DestructorWritesItsWordsAndDeletesWhatItOwns) {
    ensureGlContext();
    Game game;
    auto* scene = new Scene(&game);
    std::vector<std::string> log;
    Probe child(&log);
    scene->addChild(&child);
    scene->lights.push_back(new PointLight({0, 0, 0}, {1, 1, 1}, 0, 0, 0));
    StandardFrameBuffer* held = scene->frameBuffer;
    // A count of 1 stands for another holder, so the frame buffer's texture survives the scene's
    // destructor while the depth buffer's texture does not.
    held->referenceCount = 1;  // another holder: survives
    GLuint depthTexture = scene->depthBuffer->channels[0].id;
    testing::internal::CaptureStdout();
    delete scene;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "test1test2test3test4test5test6test7");
    EXPECT_TRUE(glIsTexture(held->channels[0].id));
    EXPECT_FALSE(glIsTexture(depthTexture));
    EXPECT_EQ(child.parent, nullptr);  // children are neither deleted nor touched
    // Finally releases the frame buffer the scene left alive.
    held->referenceCount = 0;
    held->decrementAndDelete();
}
