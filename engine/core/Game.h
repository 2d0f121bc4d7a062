#pragma once

#include <map>
#include <string>

#include "NodeUpdatable.h"

class Keyboard;
class Mouse;
class Scene;

// The frame driver: named scenes, the fixed-step loop, scene switching.
class Game : public NodeUpdatable {
public:
    double accumulator = 0;
    double lastTime = 0;
    double fpsTimer;
    int frameCount = 0;
    Mouse* mouse;
    Keyboard* keyboard;
    bool isRunning = true;
    bool printFPS = true;
    Scene* currentScene = nullptr;
    std::string currentSceneKey;
    std::map<std::string, Scene*> scenes;
    bool switchingScene = false;
    std::string newSceneKey;
    bool deleteOldScene = false;
    int viewPortX = 0;
    int viewPortY = 0;
    int viewPortWidth = 0;
    int viewPortHeight = 0;
    int lastKey = 0;
    int codeState = 0;
    bool debugMode = false;
    bool debugToggled = false;

    Game();
    ~Game() override;

    // One pass of the loop: runs exactly one frame when one is due, else
    // returns at once. It never sleeps: main calls it in a tight loop, so
    // frames are paced by the clock alone and none starts late.
    void manageLoop();
    void update(Step* step) override;
    virtual void draw();
    virtual void setViewport(float x, float y, float width, float height);

    void switchScene(bool deleteOld, std::string key);
    void toggleFullScreen();

private:
    // Set by toggleFullScreen: the next frame's event poll is the new
    // window's first, after which keys it does not know as down are released.
    bool windowReplaced = false;

    void stepDebugSequence();
};
