/*
 * Builds, updates and tears down through the title screen's shared helpers, choosing the image by
 * won.
 */
#include "RK17_EndScene.h"

#include "RK17_ResourceManager.h"
#include "RK17_StartupScene.h"

RK17_EndScene::RK17_EndScene(Game* game, bool won) : Scene(game) {
    RK17_StartupScene::buildScreen(this, won ? RK17_ResourceManager::endSplash : RK17_ResourceManager::endSplashBad);
}

RK17_EndScene::~RK17_EndScene() { RK17_StartupScene::destroyScreen(this); }

void RK17_EndScene::update(Step* step) { RK17_StartupScene::updateScreen(this, step); }
