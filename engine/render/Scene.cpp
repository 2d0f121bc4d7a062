/*
 * Holds a game's cameras, lights, child entities and offscreen passes. The first update loads them
 * all, and each update then updates the active camera before the children. render sets blending,
 * viewport and scissor, loads the camera's matrices and draws every child with the scene's own
 * options. renderShadows draws the scene with the depth shader into one buffer, blurs that into a
 * second and publishes the second's first channel as the shadow map.
 */
#include "Scene.h"

#include <iostream>

#include "BlurShader.h"
#include "Camera.h"
#include "DepthMapShader.h"
#include "Entity.h"
#include "Game.h"
#include "Kel.h"
#include "KelRenderOptions.h"
#include "Keyboard.h"
#include "Light.h"
#include "MatrixStack.h"
#include "Mouse.h"
#include "PerspectiveCamera.h"
#include "RenderSurface.h"
#include "StandardFrameBuffer.h"

namespace {

// The scene holds no reference on these: delete only what nobody else holds.
void deleteIfUnheld(NodeResource* r) {
    if (r != nullptr && (r->referenceCount == 0 || r->referenceCount == -1) && r->autoRelease) {
        delete r;
    }
}

}  // namespace

Scene::Scene(Game* game) : game(game) {
    mouse = Mouse::getInstance();
    keyboard = Keyboard::getInstance();
    activeCamera = new PerspectiveCamera();
    renderOptions = new KelRenderOptions();
    // The options point at the scene's own list, so lights added later are seen without further
    // setup.
    renderOptions->lights = &lights;
    frameBuffer = new StandardFrameBuffer();
    depthBuffer = new StandardFrameBuffer();
    depthShader = new DepthMapShader();
    blurShader = new BlurShader();
    renderSurface = new RenderSurface(blurShader);
    matrixStack = new MatrixStack();
    // The camera is listed so that the destructor deletes it along with the other cameras.
    cameras.push_back(activeCamera);
}

Scene::~Scene() {
    while (!cameras.empty()) {
        delete cameras.back();
        cameras.pop_back();
    }
    // It pointed at one of the cameras just deleted.
    activeCamera = nullptr;
    while (!lights.empty()) {
        delete lights.back();
        lights.pop_back();
    }
    std::cout << "test1";
    delete matrixStack;
    std::cout << "test2";
    delete renderOptions;
    std::cout << "test3";
    deleteIfUnheld(frameBuffer);
    std::cout << "test4";
    deleteIfUnheld(depthBuffer);
    std::cout << "test5";
    deleteIfUnheld(depthShader);
    std::cout << "test6";
    // The surface releases the blur shader when it is destroyed.
    delete renderSurface;
    std::cout << "test7";
    std::cout.flush();
}

void Scene::update(Step* step) {
    if (!loaded) {
        load();
    }
    activeCamera->update(step);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->update(&kel::step);
    }
}

// Both arguments are ignored; the scene's own matrix stack and options are used instead.
void Scene::render(MatrixStack*, RenderOptions*) {
    glfwMakeContextCurrent(glfwGetCurrentContext());
    glEnable(GL_SCISSOR_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glViewport(game->viewPortX, game->viewPortY, game->viewPortWidth, game->viewPortHeight);
    glScissor(game->viewPortX, game->viewPortY, game->viewPortWidth, game->viewPortHeight);
    // The scissor keeps this clear inside the game's viewport.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    matrixStack->setProjectionMatrix(activeCamera->getProjectionMatrix());
    matrixStack->setViewMatrix(activeCamera->getViewMatrix());
    // The count is taken once, so children added during the pass are drawn from the next pass on.
    size_t count = children.size();
    for (size_t i = 0; i < count; ++i) {
        children[i]->render(matrixStack, renderOptions);
    }
}

void Scene::load() {
    for (Entity* child : children) {
        child->load();
    }
    frameBuffer->load();
    depthBuffer->load();
    depthShader->load();
    renderSurface->load();
    NodeLoadable::load();
}

void Scene::unload() {
    for (Entity* child : children) {
        child->unload();
    }
    frameBuffer->unload();
    depthBuffer->unload();
    depthShader->unload();
    renderSurface->unload();
    // A program linked again starts with no lights: send the count and every
    // light anew at the next lit draw.
    renderOptions->lastLightCount = 0;
    for (Light* light : lights) {
        light->dirty = true;
    }
    NodeLoadable::unload();
}

void Scene::addChild(Entity* child) { children.push_back(child); }

void Scene::removeChild(Entity* child) {
    // Walking backwards keeps indices valid after an erase, and every copy is removed: children A,
    // B, A with A removed leaves B.
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        if (children[i] == child) {
            children.erase(children.begin() + i);
        }
    }
}

void Scene::fitToViewport(StandardFrameBuffer* buffer) {
    // The buffer is resized only when the viewport changed; the size is set first, then unload and
    // load run with it.
    if (buffer->width != game->viewPortWidth || buffer->height != game->viewPortHeight) {
        buffer->width = game->viewPortWidth;
        buffer->height = game->viewPortHeight;
        buffer->unload();
        buffer->load();
    }
}

void Scene::renderShadows(MatrixStack* ms, RenderOptions* ro) {
    // Kept so that the caller's override shader is back in place after the pass.
    Shader* remembered = renderOptions->overrideShader;
    fitToViewport(frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer->frameBufferId);
    renderOptions->overrideShader = depthShader;
    // Scene::render binds no frame buffer, so it draws into the one bound above. The qualified
    // call skips any override of render.
    Scene::render(ms, ro);
    fitToViewport(depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, depthBuffer->frameBufferId);
    renderSurface->render(frameBuffer->channels.at(0).id, depthBuffer->frameBufferId);
    // The blurred result, not the raw depth render, becomes the shadow map.
    renderOptions->shadowMapTextureId = depthBuffer->channels.at(0).id;
    renderOptions->overrideShader = remembered;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
