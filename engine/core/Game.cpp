#include "Game.h"

#include <cstdio>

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
        return;
    }
    accumulator -= kel::step.targetFrameDuration;

    kel::updateStep();
    glfwPollEvents();
    if (windowReplaced) {
        // After the poll, so that a key pressed in the new window meanwhile stays down.
        kel::releaseKeysUpIn(kel::window);
        windowReplaced = false;
    }
    update(&kel::step);
    draw();
    glfwSwapBuffers(kel::window);
    keyboard->clearFrameSets();
    mouse->clearFrameSets();
    isRunning = !glfwWindowShouldClose(kel::window);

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
    debugToggled = false;
    stepDebugSequence();
    if (currentScene != nullptr) {
        currentScene->update(step);
    }
}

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
    GLFWmonitor* monitor = nullptr;
    const GLFWvidmode* mode = kel::primaryVideoMode(&monitor);
    int width = mode->width;
    int height = mode->height;
    if (!kel::fullscreen) {
        width /= 2;
        height /= 2;
        monitor = nullptr;
    }
    GLFWwindow* w = kel::createWindow(width, height, monitor);
    // A close asked for earlier in this frame (Escape, the close button) was
    // asked of the old window; the loop's close test reads the new one.
    glfwSetWindowShouldClose(w, glfwWindowShouldClose(kel::window));
    glfwDestroyWindow(kel::window);
    kel::makeWindowCurrent(w);
    windowReplaced = true;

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
