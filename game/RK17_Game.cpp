/*
 * Makes the title screen the current scene under the key "1".
 */
#include "RK17_Game.h"

#include "RK17_StartupScene.h"

RK17_Game::RK17_Game() {
    currentSceneKey = "1";
    currentScene = new RK17_StartupScene(this);
    scenes.insert({"1", currentScene});
}
