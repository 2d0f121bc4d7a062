/*
 * Runs the game at a fixed step: manageLoop banks elapsed clock time and, once a frame is due,
 * polls input, updates and draws the current scene, then applies any scene switch asked for during
 * that frame. toggleFullScreen replaces the window and has every scene and resource reload in the
 * new GL context.
 */
#include "Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "GlContext.h"
#include "Kel.h"
#include "KelRenderOptions.h"
#include "Keyboard.h"
#include "MatrixStack.h"
#include "Mouse.h"
#include "ResourceManager.h"
#include "Scene.h"

namespace {

// Up, Up, Down, Down, Left, Right, Left, Right, B, A.
const int debugSequence[10] = {GLFW_KEY_UP,   GLFW_KEY_UP,    GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_LEFT,
                               GLFW_KEY_RIGHT, GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_B,    GLFW_KEY_A};

}  // namespace

Game::Game() : fpsTimer(kel::getTime()), mouse(Mouse::getInstance()), keyboard(Keyboard::getInstance()) {
    glfwGetWindowSize(glfwGetCurrentContext(), &viewPortWidth, &viewPortHeight);
}

// The Game owns the scenes in the map and deletes each one here.
Game::~Game() {
    for (auto& entry : scenes) {
        if (entry.second != nullptr) {
            delete entry.second;
        }
    }
    scenes.clear();
    currentSceneKey.clear();
    newSceneKey.clear();
}

void Game::manageLoop() {
    double now = kel::getTime();
    accumulator += now - lastTime;
    lastTime = now;
    if (accumulator < kel::step.targetFrameDuration) {
        // Nothing is due: give the core away until the next frame is, rather
        // than have main spin through empty calls. A clock that ran backwards
        // owes more than one step; the next call sleeps again for the rest.
        kel::sleepFor(std::min(kel::step.targetFrameDuration - accumulator, kel::step.targetFrameDuration));
        return;
    }
    // One frame's duration is spent per frame: ignoring time that passes meanwhile, 0.06 s banked
    // with a 1/60 s target runs a frame in this call and the next two, then sleeps.
    accumulator -= kel::step.targetFrameDuration;

    kel::updateStep();
    glfwPollEvents();
    update(&kel::step);
    draw();
    glfwSwapBuffers(kel::window);
    // The frame sets are cleared only after update has read them, so a press or release polled
    // this frame is seen by this frame alone.
    keyboard->clearFrameSets();
    mouse->clearFrameSets();
    isRunning = !glfwWindowShouldClose(kel::window);

    // The switch waits until the frame has been updated and drawn, so the old scene is never
    // deleted while its own update is running.
    if (switchingScene) {
        if (deleteOldScene) {
            scenes.erase(currentSceneKey);
            if (currentScene != nullptr) {
                delete currentScene;
            }
        }
        currentSceneKey = newSceneKey;
        currentScene = scenes.at(currentSceneKey);
        switchingScene = false;
        newSceneKey.clear();
    }
}

void Game::update(Step* step) {
    if (printFPS) {
        frameCount += 1;
        if (kel::getTime() - fpsTimer >= 1.0) {
            std::printf("%f FPS\n", static_cast<double>(frameCount));
            std::fflush(stdout);
            fpsTimer += 1.0;
            frameCount = 0;
        }
    }
    if (keyboard->keyDown(GLFW_KEY_ESCAPE)) {
        glfwSetWindowShouldClose(kel::window, GLFW_TRUE);
    }
    // debugToggled stays true only for the frame in which the sequence completes.
    debugToggled = false;
    stepDebugSequence();
    if (currentScene != nullptr) {
        currentScene->update(step);
    }
}

// codeState indexes the next expected key; only the release of that key advances it, and after the
// tenth key, A, it wraps to 0 and flips debug mode.
void Game::stepDebugSequence() {
    int expected = debugSequence[codeState];
    if (!keyboard->keyJustUp(expected)) {
        return;
    }
    if (codeState == 9) {
        debugMode = !debugMode;
        debugToggled = true;
        codeState = 0;
        return;
    }
    lastKey = expected;
    codeState += 1;
}

void Game::draw() {
    MatrixStack matrixStack;
    KelRenderOptions renderOptions;
    renderOptions.debugMode = debugMode;
    if (currentScene != nullptr) {
        currentScene->render(&matrixStack, &renderOptions);
    }
}

void Game::setViewport(float x, float y, float width, float height) {
    viewPortX = static_cast<int>(x);
    viewPortY = static_cast<int>(y);
    viewPortWidth = static_cast<int>(width);
    viewPortHeight = static_cast<int>(height);
}

// An unknown key cancels any pending switch; deleteOld is stored either way.
void Game::switchScene(bool deleteOld, std::string key) {
    deleteOldScene = deleteOld;
    if (scenes.count(key) > 0) {
        switchingScene = true;
        newSceneKey = key;
    } else {
        switchingScene = false;
        newSceneKey.clear();
    }
}

void Game::toggleFullScreen() {
    kel::fullscreen = !kel::fullscreen;
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = glfwGetVideoMode(primary);
    int width = mode->width;
    int height = mode->height;
    GLFWmonitor* monitor = primary;
    if (!kel::fullscreen) {
        width /= 2;
        height /= 2;
        monitor = nullptr;
    }
    // Full screen takes the primary monitor's whole mode; windowed mode gets half its width and
    // height. The new window gets its callbacks before the old one is destroyed.
    GLFWwindow* w = glfwCreateWindow(width, height, "KEL", monitor, nullptr);
    if (w == nullptr) {
        GlContext::released();
        glfwTerminate();
        std::exit(1);
    }
    kel::installCallbacks(w);
    glfwDestroyWindow(kel::window);
    glfwMakeContextCurrent(w);
    // A new generation stops holders from deleting names made in the old context; the reload below
    // makes them again.
    GlContext::madeCurrent();
    kel::window = w;

    viewPortX = 0;
    viewPortY = 0;
    glfwGetWindowSize(w, &viewPortWidth, &viewPortHeight);

    for (auto& entry : scenes) {
        entry.second->unload();
    }
    ResourceManager::unloadAll();
    ResourceManager::loadAll();
    for (auto& entry : scenes) {
        entry.second->load();
    }
}
