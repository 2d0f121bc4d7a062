#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "GlTestContext.h"
#include "Kel.h"
#include "Mouse.h"
#include "MousePerspectiveCamera.h"
#include "Transform.h"

namespace {

// The camera moves the one X pointer: a screen of its own keeps other test
// programs from moving it in between.
class MouseCameraOnScreen1280x720 : public ::testing::Test {
protected:
    int width = 0;
    int height = 0;
    double centreX = 0;
    double centreY = 0;

    void SetUp() override {
        ensureGlContext();
        kel::deltaTimeCorrection = 1.0;
        glfwGetWindowSize(kel::window, &width, &height);
        centreX = width * 0.5;
        centreY = height * 0.5;
    }

    // The cursor as GLFW reports a move, offset from the window centre.
    void moveCursorBy(double x, double y) { kel::cursorPositionCallback(kel::window, centreX + x, centreY + y); }

    void expectCursorAtCentre(const std::string& what) {
        double x = -1;
        double y = -1;
        glfwGetCursorPos(kel::window, &x, &y);
        EXPECT_NEAR(x, centreX, 0.5) << what;
        EXPECT_NEAR(y, centreY, 0.5) << what;
    }
};

}  // namespace

TEST_F(MouseCameraOnScreen1280x720, FirstUpdateMeasuresAgainstHalfTheWindow) {
    MousePerspectiveCamera camera;
    EXPECT_EQ(camera.mouse, Mouse::getInstance());
    EXPECT_EQ(camera.speed, 0.1f);
    EXPECT_EQ(camera.mouseSpeed, 0.05f);
    EXPECT_EQ(camera.lastDeltaX, static_cast<double>(width / 2));
    EXPECT_EQ(camera.lastDeltaY, static_cast<double>(height / 2));

    // dx = 0 differs from half the width, so the vertical offset turns the camera.
    glfwSetCursorPos(kel::window, 10, 10);
    moveCursorBy(0, -10);
    camera.update(&kel::step);
    EXPECT_NEAR(camera.pitch, 0.5f, 1e-6f);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.lastDeltaX, 0.0);
    EXPECT_EQ(camera.lastDeltaY, 10.0);
    expectCursorAtCentre("after the first update");
}

TEST_F(MouseCameraOnScreen1280x720, EachAxisChangeGatesTheOtherTurn) {
    struct Case {
        const char* name;
        double lastX, lastY;      // offsets of the previous update
        double cursorX, cursorY;  // cursor offset from the centre, y down
        float pitch, yaw;         // turns expected
        double deltaX, deltaY;    // offsets kept for the next update
    };
    const Case cases[] = {
        {"resting at the centre", 0, 0, 0, 0, 0, 0, 0, 0},
        {"new offset on both axes", 0, 0, -10, -10, 0.5f, 0.5f, 10, 10},
        {"the same offset again", 10, 10, -10, -10, 0, 0, 10, 10},
        {"only y changed: yaw turns", 10, 0, -10, -10, 0, 0.5f, 10, 10},
        {"only x changed: pitch turns", 0, 10, -10, -10, 0.5f, 0, 10, 10},
        {"up and to the right", 0, 0, 60, -60, 3.0f, -3.0f, -60, 60},
        {"inside the dead zone", 1, 1, 0.005, -0.005, 0, 0, 0, 0},
        {"the dead zone closes the gate", 0, 5, 0.005, -20, 0, 0, 0, 20},
        {"just outside the dead zone", 0, 0, -0.02, -0.02, 0.001f, 0.001f, 0.02, 0.02},
    };
    for (const Case& c : cases) {
        MousePerspectiveCamera camera;
        camera.lastDeltaX = c.lastX;
        camera.lastDeltaY = c.lastY;
        glfwSetCursorPos(kel::window, 10, 10);
        moveCursorBy(c.cursorX, c.cursorY);

        camera.update(&kel::step);

        EXPECT_NEAR(camera.pitch, c.pitch, 1e-6f) << c.name;
        EXPECT_NEAR(camera.yaw, c.yaw, 1e-6f) << c.name;
        EXPECT_NEAR(camera.lastDeltaX, c.deltaX, 1e-9) << c.name;
        EXPECT_NEAR(camera.lastDeltaY, c.deltaY, 1e-9) << c.name;
        expectCursorAtCentre(c.name);

        // The turn is taken before the easing, which runs as a plain perspective camera's.
        PerspectiveCamera plain;
        plain.pitch = camera.pitch;
        plain.yaw = camera.yaw;
        plain.update(&kel::step);
        EXPECT_EQ(camera.transform->orientation, plain.transform->orientation) << c.name;
        EXPECT_EQ(camera.lookAtSpot, plain.lookAtSpot) << c.name;
    }
}

TEST_F(MouseCameraOnScreen1280x720, ACursorLeftAwayTurnsOnlyOnce) {
    // Putting the cursor back reports no move, so the stale offset repeats.
    MousePerspectiveCamera camera;
    camera.lastDeltaX = 0;
    camera.lastDeltaY = 0;
    moveCursorBy(-10, 20);
    for (int n = 0; n < 3; ++n) {
        camera.update(&kel::step);
    }
    EXPECT_NEAR(camera.pitch, -1.0f, 1e-6f);
    EXPECT_NEAR(camera.yaw, 0.5f, 1e-6f);
}
