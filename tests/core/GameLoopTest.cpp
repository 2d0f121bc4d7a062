#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "Game.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "KelRenderOptions.h"
#include "Keyboard.h"
#include "Mouse.h"
#include "Scene.h"

namespace {

// Stands in for a scene: records the calls the loop makes.
struct ProbeScene : Scene {
    std::string name;
    std::vector<std::string>* log;
    bool lastDebugMode = false;
    bool lastHadLights = true;
    ProbeScene(std::string name, std::vector<std::string>* log) : Scene(nullptr), name(std::move(name)), log(log) {}
    ~ProbeScene() override {
        log->push_back("delete " + name);
    }
    void update(Step*) override { log->push_back("update " + name); }
    void render(MatrixStack*, RenderOptions* options) override {
        log->push_back("render " + name);
        auto* kel = dynamic_cast<KelRenderOptions*>(options);
        lastDebugMode = kel != nullptr && kel->debugMode;
        lastHadLights = options->lights != nullptr;
    }
    void load() override { log->push_back("load " + name); }
    void unload() override { log->push_back("unload " + name); }
};

class GameLoopTest : public testing::Test {
protected:
    FakeClock clock;
    std::vector<std::string> log;
    Game* game = nullptr;

    void SetUp() override {
        ensureGlContext();
        glfwSetWindowShouldClose(kel::window, GLFW_FALSE);
        kel::step.targetFrameDuration = 0.1667;
        kel::previousTime = 0;
        Keyboard::getInstance()->pressedKeys.clear();
        Keyboard::getInstance()->clearFrameSets();
        game = new Game();
    }
    void TearDown() override { delete game; }

    void addScene(const std::string& key, bool current = false) {
        game->scenes[key] = new ProbeScene(key, &log);
        if (current) {
            game->currentSceneKey = key;
            game->currentScene = game->scenes[key];
        }
    }

    // Moves the clock on by one step target and makes the call that runs the frame.
    void frame() {
        clock.advance(kel::step.targetFrameDuration + 1e-9);
        int before = frames();
        game->manageLoop();
        ASSERT_EQ(frames(), before + 1);
    }
    int frames() const {
        int n = 0;
        for (auto& l : log) n += l.rfind("update", 0) == 0;
        return n;
    }
    void release(int key) {
        kel::keyCallback(kel::window, key, 0, GLFW_PRESS, 0);
        kel::keyCallback(kel::window, key, 0, GLFW_RELEASE, 0);
    }
};

}  // namespace

TEST_F(GameLoopTest, FirstFrameWaitsForTheLongTargetThenOneFramePerCall) {
    addScene("1", true);
    clock.set(0.1);
    game->manageLoop();
    clock.set(0.16);
    game->manageLoop();
    EXPECT_EQ(frames(), 0);
    clock.set(0.17);
    game->manageLoop();
    EXPECT_EQ(frames(), 1);
    EXPECT_NEAR(game->accumulator, 0.17 - 0.1667, 1e-9);
    EXPECT_DOUBLE_EQ(kel::step.targetFrameDuration, 1.0 / 60.0);
    // Every later frame takes 1/60 s off.
    double owed = game->accumulator;
    clock.advance(0.02);
    game->manageLoop();
    EXPECT_EQ(frames(), 2);
    EXPECT_NEAR(game->accumulator, owed + 0.02 - 1.0 / 60.0, 1e-9);

    // A stall: the backlog is worked off one frame per call, with no time passing.
    game->accumulator = 0;
    clock.advance(0.51);
    int backlog = 0;
    for (int call = 0; call < 100; ++call) {
        int before = frames();
        game->manageLoop();
        if (frames() == before) break;
        ++backlog;
    }
    EXPECT_EQ(backlog, 30);
    EXPECT_NEAR(kel::step.deltaTime, 0.0, 1e-9);  // each measures its own short time
}

// Driven as main drives it: call after call with the clock creeping on. Each
// frame starts within one call of being due, so the stepped time keeps up
// with the clock.
TEST_F(GameLoopTest, ATightLoopKeepsSixtyFramesASecondAndStepsTheClockTime) {
    addScene("1", true);
    frame();
    const double start = clock.now();
    const double emptyCall = 0.001;
    double stepped = 0;
    while (clock.now() < start + 2.0) {
        int before = frames();
        game->manageLoop();
        ASSERT_LE(frames(), before + 1);
        if (frames() > before) {
            stepped += kel::step.deltaTime;
            clock.advance(0.005);  // the frame's own cost
        } else {
            clock.advance(emptyCall);
        }
    }
    EXPECT_NEAR(frames() - 1, 120, 1);
    // A frame loses at most the time it started late, capped at 1/60 s.
    EXPECT_NEAR(stepped, clock.now() - start, 120 * emptyCall);
}

TEST_F(GameLoopTest, FrameRateLinesAfterAStall) {
    addScene("1", true);
    game->fpsTimer = 0;
    clock.set(0.0);
    frame();  // t ~ 0.1667
    for (int i = 0; i < 10; ++i) frame();
    testing::internal::CaptureStdout();
    clock.set(3.5);
    game->accumulator = 0;
    game->manageLoop();
    game->manageLoop();  // both run without new time: accumulator was 3.5 - t
    game->manageLoop();
    game->manageLoop();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "12.000000 FPS\n1.000000 FPS\n1.000000 FPS\n");
    EXPECT_DOUBLE_EQ(game->fpsTimer, 3.0);
}

TEST_F(GameLoopTest, EscapeClosesOnlyWhenSeenDown) {
    addScene("1", true);
    frame();
    release(GLFW_KEY_ESCAPE);  // pressed and released between two frames
    frame();
    EXPECT_TRUE(game->isRunning);
    kel::keyCallback(kel::window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    frame();
    EXPECT_FALSE(game->isRunning);
    EXPECT_EQ(log.back(), "render 1");  // the closing frame is still drawn
}

TEST_F(GameLoopTest, DebugSequenceTogglesTheFlagHandedToScenes) {
    addScene("1", true);
    auto* scene = static_cast<ProbeScene*>(game->currentScene);
    const int sequence[] = {GLFW_KEY_UP,   GLFW_KEY_UP,    GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_LEFT,
                            GLFW_KEY_RIGHT, GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_B,    GLFW_KEY_A};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            release(GLFW_KEY_W);  // other keys neither advance nor reset
            frame();
            if (i == 4) {
                // Left and Right in one frame while Left is expected: one step only.
                release(GLFW_KEY_LEFT);
                release(GLFW_KEY_RIGHT);
                frame();
                EXPECT_EQ(game->codeState, 5);
                continue;
            }
            release(sequence[i]);
            frame();
            EXPECT_EQ(game->debugToggled, i == 9);
        }
        EXPECT_EQ(game->debugMode, round == 0);
        EXPECT_EQ(scene->lastDebugMode, round == 0);
        EXPECT_EQ(game->codeState, 0);
        EXPECT_EQ(game->lastKey, GLFW_KEY_B);
        frame();
        EXPECT_FALSE(game->debugToggled);
    }
    EXPECT_FALSE(scene->lastHadLights);
}

TEST_F(GameLoopTest, SwitchToAMissingKeyCancelsTheEarlierRequest) {
    addScene("1", true);
    addScene("game");
    frame();
    game->switchScene(false, "game");
    game->switchScene(false, "nowhere");
    frame();
    EXPECT_EQ(game->currentSceneKey, "1");
    EXPECT_FALSE(game->switchingScene);
}

TEST_F(GameLoopTest, DeletingSwitchTakesEffectAfterTheFrameIsDrawn) {
    // Asks for the switch during its own update, as a scene does.
    struct Switcher : ProbeScene {
        Game* game;
        Switcher(std::vector<std::string>* log, Game* g) : ProbeScene("1", log), game(g) {}
        void update(Step* s) override {
            ProbeScene::update(s);
            game->switchScene(true, "game");
        }
    };
    game->scenes["1"] = new Switcher(&log, game);
    game->currentSceneKey = "1";
    game->currentScene = game->scenes["1"];
    addScene("game");

    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"update 1", "render 1", "delete 1"}));
    EXPECT_EQ(game->scenes.count("1"), 0u);
    EXPECT_EQ(game->currentSceneKey, "game");
    EXPECT_TRUE(game->newSceneKey.empty());
    frame();
    EXPECT_EQ(log.back(), "render game");
}

TEST_F(GameLoopTest, DestructorDeletesEveryScene) {
    addScene("b", true);
    addScene("a");
    delete game;
    game = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
}

TEST_F(GameLoopTest, SetViewportTruncates) {
    game->setViewport(1.9f, -2.7f, 640.5f, 480.99f);
    EXPECT_EQ(game->viewPortX, 1);
    EXPECT_EQ(game->viewPortY, -2);
    EXPECT_EQ(game->viewPortWidth, 640);
    EXPECT_EQ(game->viewPortHeight, 480);
}

namespace {

// Switches in its update when told to, as the level does on F11, after
// noting per held code: D down, U just released, - neither.
struct Switcher : ProbeScene {
    Game* game;
    bool switchNow = false;
    std::vector<std::string> seen;
    Switcher(std::vector<std::string>* log, Game* g) : ProbeScene("1", log), game(g) {}
    void update(Step* s) override {
        ProbeScene::update(s);
        const std::pair<KeyStates*, int> codes[] = {
            {Keyboard::getInstance(), GLFW_KEY_W},
            {Keyboard::getInstance(), GLFW_KEY_UNKNOWN},  // no window can be asked about it
            {Mouse::getInstance(), GLFW_MOUSE_BUTTON_LEFT},
            {Keyboard::getInstance(), GLFW_KEY_S},  // never pressed
        };
        std::string row;
        for (const auto& c : codes) {
            row += c.first->keyDown(c.second) ? 'D' : c.first->keyJustUp(c.second) ? 'U' : '-';
        }
        seen.push_back(row);
        if (switchNow) {
            switchNow = false;
            game->toggleFullScreen();
        }
    }
};

// On screens of their own: the windows the switch makes would change the
// shared window's size for the tests after it.
class KeysAcrossFullScreenOnScreen1280x720 : public GameLoopTest {
protected:
    Switcher* scene = nullptr;

    void SetUp() override {
        GameLoopTest::SetUp();
        Mouse::getInstance()->pressedKeys.clear();
        Mouse::getInstance()->clearFrameSets();
        scene = new Switcher(&log, game);
        game->scenes["1"] = scene;
        game->currentSceneKey = "1";
        game->currentScene = scene;
    }

    // The frame in which the current scene switches, mid-update.
    void switchingFrame() {
        GLFWwindow* before = kel::window;
        scene->switchNow = true;
        frame();
        ASSERT_NE(kel::window, before);
    }
};

}  // namespace

// The new window never saw the presses, so GLFW drops their releases; the
// loop releases them itself after the new window's first event poll.
TEST_F(KeysAcrossFullScreenOnScreen1280x720, AHeldKeyOrButtonIsReleasedOnceInTheFirstFrameAfter) {
    kel::keyCallback(kel::window, GLFW_KEY_W, 0, GLFW_PRESS, 0);
    kel::keyCallback(kel::window, GLFW_KEY_UNKNOWN, 0, GLFW_PRESS, 0);
    kel::mouseButtonCallback(kel::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    frame();
    testing::internal::CaptureStderr();
    switchingFrame();
    frame();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "GLFW was asked about a code it does not know";
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"DDD-", "DDD-", "UUU-", "----"}));
}

// Escape seen in the frame that switches asked the old window to close.
TEST_F(KeysAcrossFullScreenOnScreen1280x720, EscapeInTheSwitchingFrameStillEndsTheLoop) {
    frame();
    kel::keyCallback(kel::window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    switchingFrame();
    EXPECT_FALSE(game->isRunning);
    EXPECT_TRUE(glfwWindowShouldClose(kel::window));
}
