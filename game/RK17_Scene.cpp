#include "RK17_Scene.h"

#include <cmath>
#include <stdexcept>

#include <GLFW/glfw3.h>

#include "BaseComponentShader.h"
#include "Box2DDebugDraw.h"
#include "Box2DMeshEntity.h"
#include "Box2DWorld.h"
#include "CollisionCategories.h"
#include "FollowCamera.h"
#include "Game.h"
#include "Keyboard.h"
#include "Light.h"
#include "MeshFactory.h"
#include "MeshInterface.h"
#include "MousePerspectiveCamera.h"
#include "PointLight.h"
#include "QuadMesh.h"
#include "RK17_ContactListener.h"
#include "RK17_Donut.h"
#include "RK17_Enemy.h"
#include "RK17_EndScene.h"
#include "RK17_Monster.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RenderSurface.h"
#include "Shader.h"
#include "ShaderComponentDiffuse.h"
#include "ShaderComponentHsv.h"
#include "ShaderComponentTexture.h"
#include "SoundManager.h"
#include "StandardFrameBuffer.h"
#include "Step.h"
#include "Transform.h"

namespace {

template <typename T>
T& checkedAt(std::vector<T>& list, size_t i) {
    if (i >= list.size()) {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return list[i];
}

Sound& musicLayer(const char* name) {
    auto found = RK17_ResourceManager::music->sounds.find(name);
    if (found == RK17_ResourceManager::music->sounds.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return found->second;
}

// Moves both channels by delta when the left one, compared unsigned, passes the test.
template <typename Test>
void stepLayer(const char* name, int delta, Test test) {
    AudioPlayer* player = musicLayer(name).player;
    if (player == nullptr) {
        return;  // a file that did not open plays nothing
    }
    unsigned left = 0;
    unsigned right = 0;
    player->getVolume(&left, &right);
    if (test(left)) {
        player->setVolume(left + delta, right + delta);
    }
}

void setupCamera(PerspectiveCamera* camera) {
    camera->farClip = 1000;
    camera->transform->rotate(90, 0, 1, 0, WORLD);
    camera->transform->translate(5, 1.5f, 22.5f, true);
    camera->yaw = 90;
    camera->pitch = -10;
}

}  // namespace

void RK17_Scene::raiseLayer(const char* name, unsigned upTo) {
    stepLayer(name, 1, [upTo](unsigned v) { return v < upTo; });
}

void RK17_Scene::lowerLayer(const char* name, unsigned downTo) {
    stepLayer(name, -1, [downTo](unsigned v) { return v > downTo; });
}

void RK17_Scene::settleLayer(const char* name, unsigned at) {
    lowerLayer(name, at);
    raiseLayer(name, at);
}

void RK17_Scene::place(Box2DMeshEntity* entity, float x, float y, float z) {
    entity->transform->translate(x, y, z, false);
    entity->bodyDef.position.Set(x, y);
    if (entity->body != nullptr) {
        entity->body->SetTransform(b2Vec2(x, y), entity->body->GetAngle());
    }
}

RK17_Scene::RK17_Scene(Game* game)
    : Scene(game),
      shader(new BaseComponentShader(true)),
      hsvComponent(new ShaderComponentHsv(shader)),
      mouseCamera(nullptr),
      debugCamera(nullptr),
      playerCamera(nullptr),
      world(new Box2DWorld(b2Vec2(0, -10))),
      debugDraw(nullptr),
      player(nullptr),
      monster(nullptr),
      screenSurfaceShader(new Shader("../assets/RenderSurface", false, true)),
      screenSurface(new RenderSurface(screenSurfaceShader)),
      screenFBO(new StandardFrameBuffer()),
      levelHeight(150),
      levelWidth(50) {
    buildShader();
    setUpCameras();
    buildWalls();
    buildBackground();
    addPlayer();
    startMusic();
    buildBars();
    buildDonuts();
    lightThePlayer();

    // Its yaw turns it within the x-y plane.
    mouseCamera->forwardVectorLocal = glm::vec3(1, 0, 0);
    mouseCamera->upVectorLocal = glm::vec3(0, 0, 1);
    mouseCamera->rightVectorLocal = glm::vec3(0, -1, 0);

    contactListener = new RK17_ContactListener(this);
    world->world->SetContactListener(contactListener);

    addMonster();
}

void RK17_Scene::buildShader() {
    shader->components.push_back(new ShaderComponentTexture(shader));
    shader->components.push_back(new ShaderComponentDiffuse(shader));
    shader->components.push_back(hsvComponent);
    // Before any entity gets it: setShader refuses a shader that is not compiled.
    shader->compileShader();
}

void RK17_Scene::setUpCameras() {
    mouseCamera = new MousePerspectiveCamera();
    cameras.push_back(mouseCamera);
    setupCamera(mouseCamera);
    mouseCamera->nearClip = 0.001f;
    mouseCamera->speed = 1;
    debugCamera = new MousePerspectiveCamera();
    cameras.push_back(debugCamera);
    setupCamera(debugCamera);
    debugCamera->speed = 1;
    playerCamera = new FollowCamera(15, glm::vec3(0, 0, 0), 0, 0, 0);
    cameras.push_back(playerCamera);
    setupCamera(playerCamera);
    playerCamera->minimumZoom = 22.5f;
    activeCamera = playerCamera;
}

// Right, left, top, floor; six units thick, all on one plane mesh.
void RK17_Scene::buildWalls() {
    const float W = levelWidth;
    const float H = levelHeight;
    QuadMesh* wallMesh = makePlaneMesh();
    std::vector<Box2DMeshEntity*> walls;
    for (int i = 0; i < 4; ++i) {
        walls.push_back(new Box2DMeshEntity(world, wallMesh, b2_staticBody, true, nullptr, new Transform()));
    }
    const struct {
        float sx, sy, x, y;
    } wallPlaces[4] = {
        {3, H / 2 + 6, W + 3, H / 2},
        {3, H / 2 + 6, -3, H / 2},
        {W / 2 + 6, 3, W / 2, H + 3},
        {W / 2 + 6, 3, W / 2, -3},
    };
    for (int i = 0; i < 4; ++i) {
        checkedAt(walls, i)->transform->scale(wallPlaces[i].sx, wallPlaces[i].sy, 3, true);
        place(checkedAt(walls, i), wallPlaces[i].x, wallPlaces[i].y, 0);
    }
    for (int i = 0; i < 4; ++i) {
        Box2DMeshEntity* wall = checkedAt(walls, i);
        addChild(wall);
        wall->setShader(shader, true);
        // The box takes its half extents from the scale just set.
        if (wall->defaultFixture) {
            wall->createBoxFixture();
        }
        wall->body->GetFixtureList()->SetFilterData(categoryFilter(CategoryWall));
    }
    b2Fixture* floor = checkedAt(walls, 3)->body->GetFixtureList();
    floor->SetFriction(1.0f);
    floor->SetRestitution(0);
}

void RK17_Scene::buildBackground() {
    MeshEntity* background = new MeshEntity(makePlaneMesh(), new Transform(), nullptr);
    background->transform->translate(levelWidth / 2, levelHeight / 2, -0.5f, true);
    background->transform->scale(levelWidth, levelHeight, 1, true);
    background->setShader(shader, true);
    addChild(background);
}

// The player and its satellites start on one spot, low in the shaft's middle.
void RK17_Scene::addPlayer() {
    player = new RK17_Player(world);
    player->setShader(shader, true);
    FollowCamera::Target target;
    target.lastPosition = glm::vec3(0, 0, 0);
    target.node = player;
    target.weight = 1;
    target.active = true;
    playerCamera->targets.push_back(target);
    addChild(player);
    place(player, levelWidth / 2, levelHeight / 8, 0);
    for (Box2DMeshEntity* thing : player->things) {
        place(thing, levelWidth / 2, levelHeight / 8, 0);
    }
}

// The layers loop from their start, silent until the update raises them.
void RK17_Scene::startMusic() {
    soundVolume = 0;
    RK17_ResourceManager::music->play(true, "bgm");
    RK17_ResourceManager::music->play(true, "bgm2");
    RK17_ResourceManager::music->play(true, "bgm3");
    RK17_ResourceManager::music->play(true, "bgm4");
    soundVolume = 100;
}

// One quad for all bars, standing on y 0: opaque red at the foot, fading to
// transparent magenta at the top.
void RK17_Scene::buildBars() {
    const float W = levelWidth;
    QuadMesh* barMesh = makePlaneMesh();
    for (Vertex& v : barMesh->vertices) {
        if (v.y < 0) {
            v.y += 1;
        }
        v.red = 1;
        v.green = 0;
        v.blue = v.y;
        v.alpha = 1 - v.y;
    }
    barMesh->dirty = true;
    // The left channel's bars from the left wall inward, then the right's from the right wall.
    const float barWidth = W / 17 * 0.5f;
    for (bool fromRight : {false, true}) {
        for (int i = 0; i <= 16; ++i) {
            const float x = (i + 0.5f) * barWidth;
            MeshEntity* bar = new MeshEntity(barMesh, new Transform(), nullptr);
            bar->transform->translate(fromRight ? W - x : x, 0, 1, true);
            bar->setShader(shader, true);
            addChild(bar);
            spectrumBars.push_back(bar);
        }
    }
}

// Two donuts a row, every six units, the rows widening upward; the offset
// repeats every five rows. Rows outside 0..W sit in or beyond a side wall.
void RK17_Scene::buildDonuts() {
    const float W = levelWidth;
    const float H = levelHeight;
    for (float y = 1; y < H - 10; y += 6) {
        double o = std::fmod(static_cast<double>(y + 13), 15.0);
        float spread = (y + 3) / H * W * 0.5f;
        float xA = static_cast<float>(static_cast<double>(W / 2 + spread) + (o + 1));
        float xB = static_cast<float>(static_cast<double>(W / 2 - spread) - (o + 1));
        RK17_Donut* a = new RK17_Donut(world);
        place(a, xA, y + 1, 0);
        a->setShaderOnChildren(shader);
        addChild(a);
        RK17_Donut* b = new RK17_Donut(world);
        place(b, xB, y + 1, 0);
        b->setShaderOnChildren(shader);
        addChild(b);
    }
}

// Follows the player as its child, two units above it.
void RK17_Scene::lightThePlayer() {
    PointLight* light = new PointLight(glm::vec3(0, 0, 2), glm::vec3(1, 1, 1), 0, -0.01f, -10);
    lights.push_back(light);
    player->addChild(light);
}

void RK17_Scene::addMonster() {
    monster = new RK17_Monster(world);
    monster->setShader(shader, true);
    monster->transform->rotate(90, 1, 0, 0, OBJECT);
    place(monster, levelWidth / 2, levelHeight / 2, 1);
    // The physics circle was sized before: it keeps the unscaled size.
    monster->transform->scale(2, 2, 2, true);
    addChild(monster);
}

RK17_Scene::~RK17_Scene() {
    // Last added first; every body goes while the world still exists.
    while (!children.empty()) {
        children.back()->deleteRecursively();
        children.pop_back();
    }
    world->world->SetContactListener(nullptr);
    delete world;
    world = nullptr;
    delete contactListener;
    contactListener = nullptr;
    // Releases screenSurfaceShader, which goes with it.
    delete screenSurface;
    delete screenFBO;
}

void RK17_Scene::update(Step* step) {
    spectrumToLightAndBars();
    if (keyboard->keyJustUp(GLFW_KEY_F11)) {
        game->toggleFullScreen();
    }
    moveFreeCamera();
    if (player != nullptr) {
        steerAndMovePistons();
    }
    // The player's body and the monster's, for both the aim and the spawn.
    const b2Vec2 p = player->body->GetPosition();
    const b2Vec2 q = monster->body->GetPosition();
    aimMonster(p, q);
    spawnEnemy(step, p, q);
    removeDeadEnemies();
    cycleCameras();
    toggleDebugView();
    endIfOver();

    Scene::update(step);
    world->update(step);
}

// The base layer's spectrum: light, colours and bars.
void RK17_Scene::spectrumToLightAndBars() {
    int L[17] = {0};
    int R[17] = {0};
    if (AudioPlayer* bgm = musicLayer("bgm").player) {
        bgm->spectrum(32, AudioPlayer::blackmanNuttall, nullptr, nullptr, L, R, nullptr, nullptr);
    }
    Light* light = checkedAt(lights, 0);
    light->intensities = glm::vec3(L[1] / 200.0f + 0.5f, L[2] / 200.0f + 0.5f, R[1] / 200.0f + 0.5f);
    light->attenuation = (L[1] / 50000.0f - 0.005f) * (player->hitCount + 1);
    hsvComponent->setValue(static_cast<float>(L[1] + R[1]) / 100);
    hsvComponent->setSaturation(static_cast<float>(L[16] + R[16]) / 200 + 0.25f);
    hsvComponent->setHue(hsvComponent->hue + static_cast<float>(L[4] + R[4]) / 1000);
    const float barWidth = levelWidth / 17 * 0.5f;
    for (size_t i = 0; i <= 16; ++i) {
        checkedAt(spectrumBars, i)->transform->scale(barWidth, L[i] / 10.0f, 1, false);
        checkedAt(spectrumBars, 17 + i)->transform->scale(barWidth, R[i] / 10.0f, 1, false);
    }
}

// Only the two mouse cameras move with the arrows; mouseCamera's move is
// undone by the steering, which puts it back over the player.
void RK17_Scene::moveFreeCamera() {
    if (activeCamera != mouseCamera && activeCamera != debugCamera) {
        return;
    }
    MousePerspectiveCamera* camera = static_cast<MousePerspectiveCamera*>(activeCamera);
    Transform* t = camera->transform;
    const float speed = camera->speed;
    const struct {
        int key;
        const glm::vec3& axis;
        float sign;
    } moves[] = {
        {GLFW_KEY_UP, camera->forwardVectorRotated, 1},
        {GLFW_KEY_DOWN, camera->forwardVectorRotated, -1},
        {GLFW_KEY_LEFT, camera->rightVectorRotated, -1},
        {GLFW_KEY_RIGHT, camera->rightVectorRotated, 1},
    };
    for (const auto& move : moves) {
        if (keyboard->keyDown(move.key)) {
            const glm::vec3 d = move.axis * (move.sign * speed);
            t->translate(d.x, d.y, d.z, true);
        }
    }
}

void RK17_Scene::steerAndMovePistons() {
    b2Body* body = player->body;
    const float m = body->GetMass();
    // With the follow or the free camera W pushes toward +y; with the
    // first-person camera, where it looks.
    const float a = activeCamera == mouseCamera
                        ? std::atan2(mouseCamera->forwardVectorRotated.y, mouseCamera->forwardVectorRotated.x)
                        : 1.5707964f;
    const float ca = std::cos(a);
    const float sa = std::sin(a);

    const glm::vec3 p = player->getWorldPos();
    const float sz = player->transform->scaleVector.z;
    mouseCamera->transform->translate(p.x, p.y, p.z + 1.25f * sz, false);
    mouseCamera->lookAtOffset = glm::vec3(0, 0, -0.25f * sz);

    // Each push goes in as its y part, then its x part.
    auto push = [body](float x, float y) {
        body->ApplyLinearImpulse(b2Vec2(0, y), body->GetWorldCenter(), true);
        body->ApplyLinearImpulse(b2Vec2(x, 0), body->GetWorldCenter(), true);
    };
    if (keyboard->keyDown(GLFW_KEY_W)) {
        push(0.1f * m * ca, 0.1f * m * sa);
    }
    if (keyboard->keyDown(GLFW_KEY_S)) {
        push(-0.1f * m * ca, -0.1f * m * sa);
    }
    const bool left = keyboard->keyDown(GLFW_KEY_A);
    if (left) {
        push(-0.1f * m * sa, 0.1f * m * ca);
        body->ApplyAngularImpulse(0.5f * m, true);
    }
    stepMusicLayers(GLFW_KEY_A, left);
    const bool right = keyboard->keyDown(GLFW_KEY_D);
    if (right) {
        push(0.1f * m * sa, -0.1f * m * ca);
        body->ApplyAngularImpulse(-0.5f * m, true);
    }
    stepMusicLayers(GLFW_KEY_D, right);
    if (keyboard->keyJustDown(GLFW_KEY_SPACE)) {
        RK17_ResourceManager::pushSounds->playRandomSound();
    }
    const bool pistons = keyboard->keyDown(GLFW_KEY_SPACE);
    for (b2PrismaticJoint* joint : player->joints) {
        joint->SetLimits(0, pistons ? 1.5f : 0);
    }
    stepMusicLayers(GLFW_KEY_SPACE, pistons);
}

// The layers of one control, one step each: held, they rise to 100; let go,
// those of A ("bgm3") and D ("bgm2") fall back to 50, and those of Space
// settle, "bgm" at 75 and "bgm4" at 50.
void RK17_Scene::stepMusicLayers(int key, bool held) {
    switch (key) {
    case GLFW_KEY_A:
        if (held) {
            raiseLayer("bgm3", 100);
        } else {
            lowerLayer("bgm3", 50);
        }
        break;
    case GLFW_KEY_D:
        if (held) {
            raiseLayer("bgm2", 100);
        } else {
            lowerLayer("bgm2", 50);
        }
        break;
    case GLFW_KEY_SPACE:
        if (held) {
            raiseLayer("bgm", 100);
            raiseLayer("bgm4", 100);
        } else {
            settleLayer("bgm", 75);
            settleLayer("bgm4", 50);
        }
        break;
    default:
        break;
    }
}

// The monster turns to face the player.
void RK17_Scene::aimMonster(const b2Vec2& p, const b2Vec2& q) {
    monster->body->SetTransform(q, std::atan2(p.y - q.y, p.x - q.x));
}

// Fires an enemy from the monster at the player once the timer has passed
// ten seconds; the frame that fires adds no time.
void RK17_Scene::spawnEnemy(Step* step, const b2Vec2& p, const b2Vec2& q) {
    if (monster->spawnTimer > 10) {
        RK17_Enemy* enemy = new RK17_Enemy(world);
        const glm::vec3 from = monster->getWorldPos();
        place(enemy, from.x, from.y, from.z);
        const glm::vec3 at = enemy->getWorldPos();
        enemy->applyLinearImpulse(10 * (p.x - q.x), 10 * (p.y - q.y), at.x, at.y);
        enemy->setShaderOnChildren(shader);
        addChild(enemy);
        enemies.push_back(enemy);
        RK17_ResourceManager::effects->play(false, "spawn");
        monster->spawnTimer = 0;
    } else {
        monster->spawnTimer = static_cast<float>(monster->spawnTimer + step->deltaTime);
    }
}

// Outside any Box2D callback; from the back, so erasing leaves the entries
// still to visit in place.
void RK17_Scene::removeDeadEnemies() {
    for (int i = static_cast<int>(enemies.size()) - 1; i >= 0; --i) {
        RK17_Enemy* enemy = enemies[i];
        if (enemy->dead) {
            removeChild(enemy);
            delete enemy;
            enemies.erase(enemies.begin() + i);
        }
    }
}

void RK17_Scene::cycleCameras() {
    if (!keyboard->keyJustDown(GLFW_KEY_1)) {
        return;
    }
    if (activeCamera == playerCamera) {
        activeCamera = mouseCamera;
    } else if (activeCamera == mouseCamera) {
        activeCamera = debugCamera;
    } else {
        activeCamera = playerCamera;
    }
}

void RK17_Scene::toggleDebugView() {
    if (!keyboard->keyJustUp(GLFW_KEY_2)) {
        return;
    }
    if (debugDraw != nullptr) {
        world->world->SetDebugDraw(nullptr);
        removeChild(debugDraw);
        delete debugDraw;
        debugDraw = nullptr;
    } else {
        debugDraw = new Box2DDebugDraw(world);
        world->world->SetDebugDraw(debugDraw);
        debugDraw->drawing = true;
        debugDraw->AppendFlags(b2Draw::e_shapeBit);
        debugDraw->AppendFlags(b2Draw::e_centerOfMassBit);
        debugDraw->AppendFlags(b2Draw::e_jointBit);
        addChild(debugDraw);
    }
}

// Won before dead: a step that sets both ends in the won screen. The game
// deletes this level once the frame is drawn.
void RK17_Scene::endIfOver() {
    if (player->won || player->dead) {
        RK17_EndScene* ending = new RK17_EndScene(game, player->won);
        if (!game->scenes.insert({"end", ending}).second) {
            delete ending;  // the one already there stays
        }
        game->switchScene(true, "end");
    }
}

void RK17_Scene::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    if (screenFBO->width != game->viewPortWidth || screenFBO->height != game->viewPortHeight) {
        screenFBO->width = game->viewPortWidth;
        screenFBO->height = game->viewPortHeight;
        screenFBO->unload();
        screenFBO->load();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screenFBO->frameBufferId);
    Scene::render(matrixStack, renderOptions);
    screenSurface->render(checkedAt(screenFBO->channels, 0).id, 0);
}

void RK17_Scene::load() {
    Scene::load();
    screenSurface->load();
    screenFBO->load();
}

void RK17_Scene::unload() {
    Scene::unload();
    screenSurface->unload();
    screenFBO->unload();
}
