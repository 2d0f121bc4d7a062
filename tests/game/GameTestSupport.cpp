/*
 * Helpers that drive the game's globals as its main loop would. ensureGameResources opens the GL
 * context and loads resources once per process. updateFrame and updateAndDrawFrame move the shared
 * kel::step on by 1/60 s, update (and draw) the scene, and then empty the keyboard and mouse
 * per-frame sets. Key helpers go through kel::keyCallback with kel::window, so they follow
 * ensureGameResources.
 */
#include "GameTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "KelRenderOptions.h"
#include "Keyboard.h"
#include "MatrixStack.h"
#include "Mouse.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "ShaderComponentTexture.h"

void ensureGameResources() {
    ensureGlContext();
    // The GL context is ensured on every call, but registration and loading run only on the first;
    // init must come before loadAll.
    static bool done = false;
    if (!done) {
        RK17_ResourceManager::init();
        ResourceManager::loadAll();
        done = true;
    }
}

void pressKey(int key) { kel::keyCallback(kel::window, key, 0, GLFW_PRESS, 0); }

void releaseKey(int key) { kel::keyCallback(kel::window, key, 0, GLFW_RELEASE, 0); }

void clearKeys() {
    Keyboard::getInstance()->pressedKeys.clear();
    Keyboard::getInstance()->clearFrameSets();
}

namespace {

// Every step field is set to a fixed value, so deltaTime is always 1/60 and time grows by that
// much per call: three calls take time from 0 to 0.05.
void advanceStep() {
    kel::step.targetFrameDuration = 1.0 / 60.0;
    kel::step.deltaTime = 1.0 / 60.0;
    kel::step.deltaTimeCorrection = 1;
    kel::step.time += 1.0 / 60.0;
    kel::step.lastTimeStamp = kel::step.time;
    kel::deltaTimeCorrection = 1;
}

// These sets are emptied only after the update, so a press or release is seen by exactly one
// update.
void endFrame() {
    Keyboard::getInstance()->clearFrameSets();
    Mouse::getInstance()->clearFrameSets();
}

}  // namespace

void updateFrame(Scene* scene) {
    advanceStep();
    scene->update(&kel::step);
    endFrame();
}

void updateFrames(Scene* scene, int count) {
    for (int i = 0; i < count; ++i) {
        updateFrame(scene);
    }
}

void updateAndDrawFrame(Scene* scene) {
    advanceStep();
    scene->update(&kel::step);
    MatrixStack matrixStack;
    KelRenderOptions renderOptions;
    scene->render(&matrixStack, &renderOptions);
    endFrame();
}

BaseComponentShader* compiledShader() {
    auto* shader = new BaseComponentShader(true);
    shader->components.push_back(new ShaderComponentTexture(shader));
    shader->compileShader();
    return shader;
}

void setPistonLimits(RK17_Player* player, float lower, float upper) {
    for (b2PrismaticJoint* joint : player->joints) {
        joint->SetLimits(lower, upper);
    }
}

// The velocities are zeroed after placing, for the core and every satellite.
void putPlayerAtRest(RK17_Player* player, float x, float y) {
    RK17_Scene::place(player, x, y, 0);
    for (Box2DMeshEntity* thing : player->things) {
        RK17_Scene::place(thing, x, y, 0);
    }
    for (b2Body* b : playerBodies(player)) {
        b->SetLinearVelocity(b2Vec2(0, 0));
        b->SetAngularVelocity(0);
    }
}

std::vector<b2Body*> playerBodies(RK17_Player* player) {
    std::vector<b2Body*> bodies = {player->body};
    for (Box2DMeshEntity* thing : player->things) {
        bodies.push_back(thing->body);
    }
    return bodies;
}

void quietly(const std::function<void()>& work) {
    testing::internal::CaptureStdout();
    work();
    // The captured text is dropped.
    testing::internal::GetCapturedStdout();
}
