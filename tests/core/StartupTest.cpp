/*
 * Checks the window that ensureGlContext makes: a compatibility context of GL 3.2 or later, the
 * title, the size and the cursor. It also checks the full-screen toggle, which makes a new window
 * and reloads scenes and resources in a set order, and the terminate handler that reports uncaught
 * exceptions. The native X11 window id lets xprop ask this window alone for its title.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include "Game.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "ResourceManager.h"
#include "Scene.h"

TEST(StartupTest, WindowHasACompatibilityContextAndTheTitleKEL) {
    ensureGlContext();  // passes "test" as the title
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // The compatibility bit must be set and the core bit clear.
    EXPECT_TRUE(mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << "profile mask " << mask;
    EXPECT_FALSE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Major and minor together as one number, so 4.6 gives 46 and the least allowed is 3.2.
    EXPECT_GE(major * 10 + minor, 32);
    // Quads and the alpha test are there: enabling them raises no error.
    glEnable(GL_ALPHA_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Asked of this window alone: a search over all windows trips over other
    // tests' windows coming and going on the shared screen.
    std::string name;
    // The X11 window id, in decimal, for xprop -id.
    std::string id = std::to_string(glfwGetX11Window(kel::window));
    EXPECT_EQ(runCommand("xprop -id " + id + " WM_NAME", &name), 0) << name;
    // The title is KEL whatever title was passed in.
    EXPECT_EQ(name, "WM_NAME(STRING) = \"KEL\"\n");
}

TEST(StartupTest, WindowTakesTheScreenModeAndCentresTheCursor) {
    ensureGlContext();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    int w = 0, h = 0;
    glfwGetWindowSize(kel::window, &w, &h);
    // Windowed (no monitor), but the window is as large as the screen mode.
    EXPECT_EQ(w, mode->width);
    EXPECT_EQ(h, mode->height);
    EXPECT_EQ(glfwGetWindowMonitor(kel::window), nullptr);
    double x = 0, y = 0;
    glfwGetCursorPos(kel::window, &x, &y);
    // The cursor is at the window's centre, for example 960 for a width of 1920.
    EXPECT_EQ(x, w / 2);
    EXPECT_EQ(y, h / 2);
    EXPECT_DOUBLE_EQ(kel::step.targetFrameDuration, 0.1667);
}

namespace {

// A scene that only logs its load and unload and does nothing on update or render.
struct LoggedScene : Scene {
    std::string name;
    std::vector<std::string>* log;
    LoggedScene(std::string name, std::vector<std::string>* log) : Scene(nullptr), name(std::move(name)), log(log) {}
    void update(Step*) override {}
    void render(MatrixStack*, RenderOptions*) override {}
    void load() override { log->push_back("load " + name); }
    void unload() override { log->push_back("unload " + name); }
};

// A resource with autoRelease false whose load and unload only log.
struct LoggedResource : NodeResource {
    std::string name;
    std::vector<std::string>* log;
    LoggedResource(std::string name, std::vector<std::string>* log) : NodeResource(false), name(std::move(name)), log(log) {}
    void load() override { log->push_back("load " + name); }
    void unload() override { log->push_back("unload " + name); }
};

}  // namespace

// Needs a screen mode of a known size: runs in an Xvfb of its own.
TEST(FullScreenOnScreen1920x1080, TogglesSizeAndRebuildsEverythingInOrder) {
    ensureGlContext();
    std::vector<std::string> log;
    Game game;
    game.scenes["game"] = new LoggedScene("game", &log);
    game.scenes["1"] = new LoggedScene("1", &log);
    ResourceManager::resources = {new LoggedResource("r1", &log), new LoggedResource("r2", &log)};
    // Kept to show that the toggle makes a new window and makes its context current.
    GLFWwindow* first = kel::window;

    game.toggleFullScreen();
    EXPECT_TRUE(kel::fullscreen);
    EXPECT_NE(kel::window, first);
    EXPECT_EQ(glfwGetCurrentContext(), kel::window);
    EXPECT_NE(glfwGetWindowMonitor(kel::window), nullptr);
    int w = 0, h = 0;
    glfwGetWindowSize(kel::window, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(game.viewPortWidth, 1920);
    EXPECT_EQ(game.viewPortHeight, 1080);
    // Scenes are unloaded first ("1" before "game"), then resources in list order. After the new
    // window is up, resources are loaded and then scenes, in that same order.
    EXPECT_EQ(log, (std::vector<std::string>{"unload 1", "unload game", "unload r1", "unload r2", "load r1", "load r2",
                                             "load 1", "load game"}));

    game.toggleFullScreen();
    EXPECT_FALSE(kel::fullscreen);
    EXPECT_EQ(glfwGetWindowMonitor(kel::window), nullptr);
    glfwGetWindowSize(kel::window, &w, &h);
    // Back in a window of half the screen mode: 960 by 540.
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    EXPECT_EQ(game.viewPortWidth, 960);
    EXPECT_EQ(game.viewPortHeight, 540);
    // The new context works.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Clearing to green and reading a pixel back shows that the new context draws.
    Rgba p = pixelAt(10, 10);
    EXPECT_EQ(p.g, 255);
    // Deletes the two logged resources, so none are left for later tests.
    ResourceManager::destroyAll();
}

// Throwing through noexcept is the point: it reaches std::terminate.
#pragma GCC diagnostic ignored "-Wterminate"
namespace {
// A throw inside a noexcept function reaches std::terminate directly, and with it the handler
// installed in the child process.
void throwThroughNoexcept(const char* text) noexcept { throw std::runtime_error(text); }
void throwTextThroughNoexcept() noexcept { throw "plain text"; }
}  // namespace

TEST(StartupTest, UncaughtExceptionEndsWithItsTextAndStatus1) {
    EXPECT_EXIT(
        {
            std::set_terminate(kel::reportUncaughtAndExit);
            throwThroughNoexcept("Invalid number of image channels");
        },
        testing::ExitedWithCode(1), "^Invalid number of image channels\n$");
    EXPECT_EXIT(
        {
            std::set_terminate(kel::reportUncaughtAndExit);
            throwTextThroughNoexcept();
        },
        testing::ExitedWithCode(1), "plain text");
}
