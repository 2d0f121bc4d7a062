#include "RK17_StartupScene.h"

#include <GLFW/glfw3.h>

#include "BaseComponentShader.h"
#include "Game.h"
#include "Keyboard.h"
#include "OrthographicCamera.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "ShaderComponentTexture.h"
#include "Sprite.h"
#include "SpriteMesh.h"
#include "Transform.h"

RK17_StartupScene::RK17_StartupScene(Game* game) : Scene(game) {
    buildScreen(this, RK17_ResourceManager::startSplash);
}

RK17_StartupScene::~RK17_StartupScene() { destroyScreen(this); }

void RK17_StartupScene::update(Step* step) { updateScreen(this, step); }

void RK17_StartupScene::buildScreen(Scene* screen, Texture* image) {
    BaseComponentShader* shader = new BaseComponentShader(true);
    shader->components.push_back(new ShaderComponentTexture(shader));
    shader->compileShader();

    Sprite* sprite = new Sprite(new Transform());
    sprite->mesh->pushTexture(image);
    screen->addChild(sprite);
    sprite->setShader(shader, true);
    // The camera stands at (-5, 3) and mirrors x: this puts the 1024 x 1024
    // image a little right of and below the middle of a 1920 x 1080 view.
    sprite->transform->translate(-1024, 512, -5, true);
    sprite->transform->scale(512, 512, 1, true);

    OrthographicCamera* camera = new OrthographicCamera(0, 1920, 0, 1080, -10, 10);
    screen->cameras.push_back(camera);
    screen->activeCamera = camera;

    screen->clearColor[0] = 1;
    screen->clearColor[1] = 1;
    screen->clearColor[2] = 1;
}

void RK17_StartupScene::updateScreen(Scene* screen, Step* step) {
    screen->Scene::update(step);
    if (screen->keyboard->keyJustUp(GLFW_KEY_ENTER)) {
        Game* game = screen->game;
        RK17_Scene* level = new RK17_Scene(game);
        game->scenes.insert({"game", level});
        game->switchScene(true, "game");
    }
}

void RK17_StartupScene::destroyScreen(Scene* screen) {
    // The image stays loaded: it is a registered texture that later screens show again.
    while (!screen->children.empty()) {
        delete screen->children.back();
        screen->children.pop_back();
    }
}
