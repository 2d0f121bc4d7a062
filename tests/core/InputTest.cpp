/*
 * Checks that keyboard and mouse state follows the same callbacks GLFW calls, and that
 * kel::updateStep derives each frame's step from the clock. The keyboard tests feed events through
 * kel::keyCallback and then ask keyDown, keyJustDown and keyJustUp. They call clearFrameSets
 * between frames, as the loop does. Keyboard and Mouse are reached through getInstance and keep
 * their state from one case to the next, so every case clears them first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "Kel.h"
#include "Keyboard.h"
#include "Mouse.h"

namespace {

// One frame of a single key: the events in the frame, whether the key was already down from an
// earlier frame, and the three expected answers.
struct KeyCase {
    const char* events;  // p = press, r = release, t = repeat, this frame
    bool heldBefore;
    bool down, justDown, justUp;
};

// A release in the frame takes back an earlier press's justDown, but a later press leaves justUp
// standing. So "pr" ends with justUp alone, while "rp" and "prp" end down with both justDown and
// justUp.
const KeyCase keyCases[] = {
    {"p", false, true, true, false},   {"", true, true, false, false},
    {"tt", true, true, false, false},  {"r", true, false, false, true},
    {"pr", false, false, false, true}, {"rp", true, true, true, true},
    {"prp", false, true, true, true},
};

// Any character other than p or r counts as a repeat.
int action(char c) { return c == 'p' ? GLFW_PRESS : c == 'r' ? GLFW_RELEASE : GLFW_REPEAT; }

}  // namespace

// Events go through the same callbacks GLFW calls; between frames the loop
// empties the per-frame sets.
TEST(KeyboardTest, QueriesFollowTheFrameEvents) {
    Keyboard* k = Keyboard::getInstance();
    const int key = GLFW_KEY_W;
    for (const KeyCase& c : keyCases) {
        // Clearing both the held set and the frame sets makes each case start with nothing down.
        k->pressedKeys.clear();
        k->clearFrameSets();
        if (c.heldBefore) {
            kel::keyCallback(nullptr, key, 0, GLFW_PRESS, 0);
            // The press now belongs to an earlier frame: the key stays down but is no longer just
            // down.
            k->clearFrameSets();
        }
        for (const char* e = c.events; *e; ++e) {
            kel::keyCallback(nullptr, key, 0, action(*e), 0);
        }
        EXPECT_EQ(k->keyDown(key), c.down) << c.events;
        EXPECT_EQ(k->keyJustDown(key), c.justDown) << c.events;
        EXPECT_EQ(k->keyJustUp(key), c.justUp) << c.events;
        // Events for W must leave every other key untouched.
        EXPECT_FALSE(k->keyDown(GLFW_KEY_S));
    }
}

TEST(KeyboardTest, HeldKeyIsJustDownInItsFirstFrameOnly) {
    Keyboard* k = Keyboard::getInstance();
    k->pressedKeys.clear();
    k->clearFrameSets();
    kel::keyCallback(nullptr, GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(k->keyJustDown(GLFW_KEY_SPACE));
    // Repeats in later frames keep the key down without making it just down again.
    for (int frame = 0; frame < 3; ++frame) {
        k->clearFrameSets();
        kel::keyCallback(nullptr, GLFW_KEY_SPACE, 0, GLFW_REPEAT, 0);
        EXPECT_TRUE(k->keyDown(GLFW_KEY_SPACE));
        EXPECT_FALSE(k->keyJustDown(GLFW_KEY_SPACE));
    }
}

TEST(MouseTest, ButtonsAndCursorGoThroughTheirCallbacks) {
    EXPECT_EQ(Keyboard::getInstance(), Keyboard::getInstance());
    Mouse* m = Mouse::getInstance();
    EXPECT_EQ(m, Mouse::getInstance());
    // A press and a release in one frame leave the button up and just released. The keyboard's own
    // sets are not touched.
    kel::mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    kel::mouseButtonCallback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(m->keyDown(GLFW_MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(m->keyJustUp(GLFW_MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(Keyboard::getInstance()->keyJustUp(GLFW_MOUSE_BUTTON_LEFT));
    // The cursor callback stores the coordinates as given.
    kel::cursorPositionCallback(nullptr, 12.5, 300);
    EXPECT_EQ(m->x, 12.5);
    EXPECT_EQ(m->y, 300);
}

TEST(StepTest, UpdateStepCapsLongFramesOnly) {
    FakeClock clock;
    EXPECT_EQ(kel::deltaTimeCorrection, 1.0);

    // With previousTime at 0, the first step sees the whole 2 seconds at once.
    kel::previousTime = 0;
    clock.set(2.0);  // a long start-up
    kel::updateStep();
    // The 2 s gap is capped at one target frame of 1/60 s, and the correction stays 1.
    EXPECT_DOUBLE_EQ(kel::step.deltaTime, 1.0 / 60.0);
    EXPECT_EQ(kel::step.deltaTimeCorrection, 1.0);
    EXPECT_EQ(kel::deltaTimeCorrection, 1.0);
    EXPECT_EQ(kel::step.time, 2.0);
    EXPECT_EQ(kel::step.lastTimeStamp, 2.0);
    EXPECT_DOUBLE_EQ(kel::step.targetFrameDuration, 1.0 / 60.0);

    clock.set(2.005);
    kel::updateStep();
    EXPECT_NEAR(kel::step.deltaTime, 0.005, 1e-9);
    // 0.005 s is under the cap, so it is kept; the correction is 0.005 / (1/60) = 0.3, both in
    // step and in kel.
    EXPECT_NEAR(kel::step.deltaTimeCorrection, 0.3, 1e-9);
    EXPECT_NEAR(kel::deltaTimeCorrection, 0.3, 1e-9);
    EXPECT_FALSE(kel::step.reverse);

    // A clock that goes back gives a negative deltaTime and sets reverse.
    clock.set(1.9);  // the clock went back
    kel::updateStep();
    EXPECT_TRUE(kel::step.reverse);
    EXPECT_LT(kel::step.deltaTime, 0);
}
