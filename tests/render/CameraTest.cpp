/*
 * Tests the camera types against a live GL context. It covers where each camera starts, how the
 * perspective camera eases toward its yaw and pitch, the orthographic camera's mirrored mapping
 * and z clipping in both matrices and drawn pixels, and how projection matrices follow the window
 * size. The Cameras fixture sets the global kel::deltaTimeCorrection to 1 before and after each
 * test, because the easing reads it and one test changes it. The helpers turn world points into
 * normalized device coordinates, measure turn angles and compare vectors.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "FakeWindowSize.h"
#include "FollowCamera.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "MousePerspectiveCamera.h"
#include "OrthographicCamera.h"
#include "PerspectiveCamera.h"
#include "Transform.h"

namespace {

const float pi = 3.14159265358979f;

// Divides by w; for the orthographic camera w stays 1, so this is a plain transform.
glm::vec3 toNdc(const glm::mat4& projectionView, const glm::vec3& world) {
    glm::vec4 clip = projectionView * glm::vec4(world, 1.0f);
    return glm::vec3(clip) / clip.w;
}

// Degrees that a turn about +y has carried the forward vector (1, 0, 0) through.
float turnAboutY(const glm::vec3& forward) { return std::atan2(-forward.z, forward.x) * 180.0f / pi; }

// A tolerance of 0 demands exact equality.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Checks all 16 entries; a single NaN or infinity fails the matrix.
bool isFinite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) {
                return false;
            }
        }
    }
    return true;
}

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGlContext();
        kel::deltaTimeCorrection = 1.0;
    }
    void TearDown() override { kel::deltaTimeCorrection = 1.0; }
};

}  // namespace

// The four constructors take quite different arguments, yet each camera must start at the same
// translation and identity orientation.
TEST_F(Cameras, EveryKindStartsAtMinusFiveThreeZeroUnturned) {
    const std::vector<std::pair<std::string, std::function<Camera*()>>> kinds = {
        {"orthographic", [] { return new OrthographicCamera(0, 1920, 0, 1080, -10, 10); }},
        {"perspective", [] { return new PerspectiveCamera(); }},
        {"mouse", [] { return new MousePerspectiveCamera(); }},
        {"follow", [] { return new FollowCamera(15.0f, glm::vec3(0.0f), 0, 0, 0); }},
    };
    for (const auto& kind : kinds) {
        std::unique_ptr<Camera> camera(kind.second());
        ASSERT_NE(camera->transform, nullptr) << kind.first;
        expectVecNear(camera->transform->translationVector, glm::vec3(-5, 3, 0), 0.0f, kind.first);
        EXPECT_EQ(camera->transform->orientation, glm::quat(1, 0, 0, 0)) << kind.first;
        // The translation must reach the model matrix, not only the vector.
        glm::vec4 origin = camera->transform->getModelMatrix() * glm::vec4(0, 0, 0, 1);
        expectVecNear(glm::vec3(origin), glm::vec3(-5, 3, 0), 0.0f, kind.first);
    }
}

// After one update the basis is forward +x, up +y and right +z, and lookAtSpot is the eye plus
// forward, (-4, 3, 0).
TEST_F(Cameras, NewPerspectiveCameraLooksAlongPlusXAfterOneUpdate) {
    PerspectiveCamera camera;
    camera.update(&kel::step);

    EXPECT_EQ(camera.transform->orientation, glm::quat(1, 0, 0, 0));
    expectVecNear(camera.forwardVectorRotated, glm::vec3(1, 0, 0), 0.0f, "forward");
    expectVecNear(camera.upVectorRotated, glm::vec3(0, 1, 0), 0.0f, "up");
    expectVecNear(camera.rightVectorRotated, glm::vec3(0, 0, 1), 0.0f, "right");
    expectVecNear(camera.lookAtSpot, glm::vec3(-4, 3, 0), 0.0f, "lookAtSpot");

    // The offset moves what the view centres on; the eye stays put.
    camera.lookAtOffset = glm::vec3(0, 0, 2);
    glm::mat4 view = camera.getViewMatrix();
    // The eye maps to the view origin, and the shifted centre (-4, 3, 2) lies sqrt(1 + 4) = sqrt 5
    // down the view's -z axis.
    expectVecNear(glm::vec3(view * glm::vec4(-5, 3, 0, 1)), glm::vec3(0, 0, 0), 1e-5f, "eye");
    glm::vec3 centre = glm::vec3(view * glm::vec4(-4, 3, 2, 1));
    expectVecNear(centre, glm::vec3(0, 0, -std::sqrt(5.0f)), 1e-5f, "centre on the view axis");
    glm::vec3 above = glm::vec3(view * glm::vec4(-5, 4, 0, 1));
    EXPECT_NEAR(above.x, 0.0f, 1e-5f);
    EXPECT_GT(above.y, 0.9f) << "world +y is up on the screen";
}

// Each update covers a fixed share of the turn that remains, and the share scales with
// deltaTimeCorrection: 0.15 at 1, 0.075 at 0.5, 0.03 at 0.2. For example, after two updates at
// 0.15 the camera has turned 90 * (1 - 0.85^2) = 24.975 degrees.
TEST_F(Cameras, PerspectiveEasingCoversItsShareOfTheRemainingTurn) {
    struct Case {
        double deltaTimeCorrection;
        float share;
    };
    for (const Case& c : {Case{1.0, 0.15f}, Case{0.5, 0.075f}, Case{0.2, 0.03f}}) {
        kel::deltaTimeCorrection = c.deltaTimeCorrection;
        PerspectiveCamera camera;
        camera.yaw = 90.0f;
        camera.transform->getModelMatrix();  // clear the dirty flags
        for (int n = 1; n <= 6; ++n) {
            camera.update(&kel::step);
            std::string what = "correction " + std::to_string(c.deltaTimeCorrection) + ", update " + std::to_string(n);
            float expected = 90.0f * (1.0f - std::pow(1.0f - c.share, static_cast<float>(n)));
            EXPECT_NEAR(turnAboutY(camera.forwardVectorRotated), expected, 1e-3f) << what;
            // lookAtSpot always stays one unit along forward from the eye.
            expectVecNear(camera.lookAtSpot, glm::vec3(-5, 3, 0) + camera.forwardVectorRotated, 1e-6f, what);
            // The new orientation reaches the model matrix.
            glm::vec3 modelForward = glm::vec3(camera.transform->getModelMatrix() * glm::vec4(1, 0, 0, 0));
            expectVecNear(modelForward, camera.forwardVectorRotated, 1e-5f, what);
        }
    }
}

TEST_F(Cameras, PerspectiveTargetIsYawThenPitch) {
    PerspectiveCamera camera;
    camera.yaw = 90.0f;
    camera.pitch = 30.0f;
    // After 400 updates at a share of 0.15, the remaining turn is 0.85^400 of the whole, which is
    // far below the tolerance.
    for (int n = 0; n < 400; ++n) {
        camera.update(&kel::step);
    }
    // Pitch turns about the local right axis first, then yaw about +y.
    const float s = 0.5f;
    const float c = std::sqrt(3.0f) / 2.0f;
    expectVecNear(camera.forwardVectorRotated, glm::vec3(0, s, -c), 1e-4f, "forward");
    expectVecNear(camera.upVectorRotated, glm::vec3(0, c, s), 1e-4f, "up");
    expectVecNear(camera.rightVectorRotated, glm::vec3(1, 0, 0), 1e-4f, "right");
    // Update eases toward yaw and pitch without changing them.
    EXPECT_EQ(camera.yaw, 90.0f);
    EXPECT_EQ(camera.pitch, 30.0f);
}

TEST_F(Cameras, PerspectiveEasingTakesTheShorterArc) {
    // 170 degrees to -170 degrees is 20 degrees through 180, or 340 the long way.
    PerspectiveCamera camera;
    // The start is 170 degrees about +y and the target is -170.
    camera.transform->orientation = glm::angleAxis(170.0f * pi / 180.0f, glm::vec3(0, 1, 0));
    camera.yaw = -170.0f;
    camera.update(&kel::step);
    // One update at a share of 0.15 covers 3 of the 20 degrees, which ends at 173; the long way
    // round would have gone toward 119.
    float turned = 173.0f * pi / 180.0f;
    expectVecNear(camera.forwardVectorRotated, glm::vec3(std::cos(turned), 0, -std::sin(turned)), 1e-4f, "forward");
}

TEST_F(Cameras, OrthographicViewIsMirroredAlongPlusZ) {
    OrthographicCamera camera(0, 1920, 0, 1080, -10, 10);
    EXPECT_EQ(camera.nearClip, -10.0f);
    EXPECT_EQ(camera.farClip, 10.0f);
    expectVecNear(camera.forwardVectorLocal, glm::vec3(1, 0, 0), 0.0f, "forward local");

    glm::mat4 view = camera.getViewMatrix();
    glm::mat4 projection = camera.getProjectionMatrix();
    // Update must leave both matrices as they were, although it rotates the forward vector from +x
    // local to +z.
    camera.update(&kel::step);
    EXPECT_EQ(camera.getViewMatrix(), view) << "update changes nothing";
    EXPECT_EQ(camera.getProjectionMatrix(), projection);
    expectVecNear(camera.forwardVectorRotated, glm::vec3(0, 0, 1), 0.0f, "forward rotated");

    struct Case {
        glm::vec3 world;
        glm::vec2 ndc;
    };
    // The view is 1920 by 1080 with the eye at (-5, 3), so x runs from -5 to -1925 across NDC -1
    // to 1 and y from 3 to 1083. For example, -485 is 480 right of the centre in world x and lands
    // at NDC -0.5.
    const Case cases[] = {
        {{-965, 543, 0}, {0, 0}},     // the centre
        {{-5, 3, 0}, {-1, -1}},       // the eye's own x lands on the left edge
        {{-1925, 1083, 0}, {1, 1}},   // world -x runs to the right
        {{-1925, 3, 0}, {1, -1}},
        {{-485, 813, 0}, {-0.5, 0.5}},
    };
    glm::mat4 projectionView = projection * view;
    for (const Case& c : cases) {
        glm::vec3 ndc = toNdc(projectionView, c.world);
        EXPECT_NEAR(ndc.x, c.ndc.x, 1e-5f) << c.world.x << ", " << c.world.y;
        EXPECT_NEAR(ndc.y, c.ndc.y, 1e-5f) << c.world.x << ", " << c.world.y;
    }
    // Points with z inside the -10..10 clip range keep a depth within NDC; points beyond it fall
    // outside.
    for (float z : {-9.9f, 0.0f, 9.9f}) {
        EXPECT_LT(std::abs(toNdc(projectionView, glm::vec3(-965, 543, z)).z), 1.0f) << "kept at z " << z;
    }
    for (float z : {-10.1f, 10.1f, 50.0f}) {
        EXPECT_GT(std::abs(toNdc(projectionView, glm::vec3(-965, 543, z)).z), 1.0f) << "clipped at z " << z;
    }
}

TEST_F(Cameras, OrthographicCameraDrawsTheWorldMirrored) {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(kel::window, &width, &height);
    // Depth testing is off, so only clipping decides whether a square shows.
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    OrthographicCamera camera(0, 1920, 0, 1080, -10, 10);
    glm::mat4 projection = camera.getProjectionMatrix();
    glm::mat4 view = camera.getViewMatrix();
    // The camera's matrices are loaded into the fixed-function stacks, and the squares are drawn
    // with immediate-mode calls.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view[0][0]);

    auto square = [](float x, float y, float z, float r, float g, float b) {
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(x - 30, y - 30, z);
        glVertex3f(x + 30, y - 30, z);
        glVertex3f(x + 30, y + 30, z);
        glVertex3f(x - 30, y + 30, z);
        glEnd();
    };
    square(-965, 543, 0, 1, 0, 0);        // centre
    square(-965 + 480, 543, 0, 0, 1, 0);  // +x: a quarter of the view to the left
    square(-965 - 480, 813, 5, 1, 1, 0);  // -x, +y: right and up
    // At z 20 this square is beyond the far plane at 10, so its pixel must stay black.
    square(-965 - 480, 543, 20, 0, 0, 1); // beyond the far plane
    glFinish();
    writePng("/tmp/kel-orthographic-camera.png", width, height, readPixels(0, 0, width, height));

    struct Expect {
        float fx, fy;
        int r, g, b;
    };
    // Fractions of the framebuffer size: the green square at NDC -0.5 lands at 0.25 across, and
    // the yellow one at NDC (0.5, 0.5) lands at 0.75 on both axes.
    const Expect expects[] = {
        {0.5f, 0.5f, 255, 0, 0},
        {0.25f, 0.5f, 0, 255, 0},
        {0.75f, 0.75f, 255, 255, 0},
        {0.75f, 0.5f, 0, 0, 0},
    };
    for (const Expect& e : expects) {
        Rgba p = pixelAt(static_cast<int>(e.fx * width), static_cast<int>(e.fy * height));
        EXPECT_EQ(p.r, e.r) << e.fx << ", " << e.fy;
        EXPECT_EQ(p.g, e.g) << e.fx << ", " << e.fy;
        EXPECT_EQ(p.b, e.b) << e.fx << ", " << e.fy;
    }
    // Restores identity matrices so later fixed-function drawing does not inherit this camera.
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

TEST_F(Cameras, PerspectiveProjectionStaysFiniteWithoutWindowArea) {
    // Each size has no area, because at least one side is zero.
    const int sizes[][2] = {{0, 0}, {1280, 0}, {0, 720}};
    for (const auto& size : sizes) {
        std::string what = std::to_string(size[0]) + " x " + std::to_string(size[1]);

        PerspectiveCamera fresh;
        PerspectiveCamera seen;
        // Taken before the fake size applies, so this camera has already seen the real window.
        glm::mat4 lastSeen = seen.getProjectionMatrix();

        FakeWindowSize fake(size[0], size[1]);
        glm::mat4 first = fresh.getProjectionMatrix();
        ASSERT_TRUE(isFinite(first)) << what;
        // A camera that has never seen a usable size falls back to aspect 1, so both focal terms
        // match.
        EXPECT_FLOAT_EQ(first[0][0], first[1][1]) << what << ": no size seen yet, aspect 1";
        glm::mat4 kept = seen.getProjectionMatrix();
        ASSERT_TRUE(isFinite(kept)) << what;
        EXPECT_EQ(kept, lastSeen) << what << ": the last aspect stands in";
    }
}

namespace {

class PerspectiveCameraOnScreen1600x900 : public ::testing::Test {
protected:
    // The expected numbers in these tests are worked out for a 1600 x 900 window, so SetUp stops a
    // test at once on any other size.
    void SetUp() override {
        ensureGlContext();
        int width = 0;
        int height = 0;
        glfwGetWindowSize(kel::window, &width, &height);
        ASSERT_EQ(width, 1600) << "needs a 1600 x 900 screen";
        ASSERT_EQ(height, 900) << "needs a 1600 x 900 screen";
    }
};

// Waits for the X server to carry out a resize of the window.
bool resizeWindow(int width, int height) {
    glfwSetWindowSize(kel::window, width, height);
    // Polls up to 100 times with a 0.02 s wait between tries, about 2 s in all, and returns false
    // if the size never matches.
    for (int i = 0; i < 100; ++i) {
        int w = 0;
        int h = 0;
        glfwGetWindowSize(kel::window, &w, &h);
        if (w == width && h == height) {
            return true;
        }
        glfwWaitEventsTimeout(0.02);
    }
    return false;
}

}  // namespace

TEST_F(PerspectiveCameraOnScreen1600x900, ProjectionTakesTheLiveWindowAspect) {
    PerspectiveCamera camera;
    glm::mat4 m = camera.getProjectionMatrix();
    // The focal term is 1/tan(30 degrees), that is a 60 degree vertical field of view; x is
    // divided by the aspect 1600/900.
    float focal = 1.0f / std::tan(30.0f * pi / 180.0f);
    EXPECT_NEAR(m[1][1], focal, 1e-5f);
    EXPECT_NEAR(m[0][0], focal * 900.0f / 1600.0f, 1e-5f);
    // These are the depth terms for near 1 and far 100: -(100 + 1)/(100 - 1) and -2 * 100 * 1/(100
    // - 1).
    EXPECT_NEAR(m[2][2], -101.0f / 99.0f, 1e-6f);
    EXPECT_EQ(m[2][3], -1.0f);
    EXPECT_NEAR(m[3][2], -200.0f / 99.0f, 1e-6f);
    for (auto cell : {std::make_pair(0, 1), std::make_pair(1, 0), std::make_pair(2, 0), std::make_pair(3, 3),
                      std::make_pair(3, 0), std::make_pair(0, 3)}) {
        EXPECT_EQ(m[cell.first][cell.second], 0.0f) << cell.first << ", " << cell.second;
    }

    // Fields written by game code reach the next matrix.
    camera.fieldOfView = 90.0f;
    camera.nearClip = 0.5f;
    camera.farClip = 500.0f;
    m = camera.getProjectionMatrix();
    // At 90 degrees the focal term is 1/tan(45) = 1; near 0.5 and far 500 give -(500.5)/499.5 and
    // -(2 * 500 * 0.5)/499.5.
    EXPECT_NEAR(m[1][1], 1.0f, 1e-5f);
    EXPECT_NEAR(m[2][2], -500.5f / 499.5f, 1e-6f);
    EXPECT_NEAR(m[3][2], -500.0f / 499.5f, 1e-6f);

    // A resize shows at the next call.
    ASSERT_TRUE(resizeWindow(800, 800));
    m = camera.getProjectionMatrix();
    // A square window gives aspect 1, so both focal terms match.
    EXPECT_FLOAT_EQ(m[0][0], m[1][1]);
    // Puts the window back to 1600 x 900 for the tests that need that size.
    ASSERT_TRUE(resizeWindow(1600, 900));
}
