#pragma once

#include <vector>

#include "NodeLoadable.h"
#include "NodeRenderable.h"
#include "NodeUpdatable.h"

class BlurShader;
class Camera;
class DepthMapShader;
class Entity;
class Game;
class KelRenderOptions;
class Keyboard;
class Light;
class MatrixStack;
class Mouse;
class RenderOptions;
class RenderSurface;
class StandardFrameBuffer;

// The root of one screen: cameras, lights, top-level entities and the
// shadow pre-pass objects. Owns its cameras and lights, not its children.
class Scene : public virtual NodeRenderable, public virtual NodeLoadable, public virtual NodeUpdatable {
public:
    Game* game;
    Mouse* mouse;
    Keyboard* keyboard;
    Camera* activeCamera;
    std::vector<Camera*> cameras;
    KelRenderOptions* renderOptions;
    StandardFrameBuffer* frameBuffer;
    StandardFrameBuffer* depthBuffer;
    DepthMapShader* depthShader;
    BlurShader* blurShader;
    RenderSurface* renderSurface;
    std::vector<Entity*> children;
    std::vector<Light*> lights;
    MatrixStack* matrixStack;
    float clearColor[4] = {0, 0, 0, 1};

    explicit Scene(Game* game);
    ~Scene() override;

    virtual void addChild(Entity* child);
    // Removes every occurrence; deletes nothing.
    virtual void removeChild(Entity* child);
    virtual void renderShadows(MatrixStack* matrixStack, RenderOptions* renderOptions);

    void update(Step* step) override;
    // Draws with the scene's own stack and options; the arguments are ignored.
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;

private:
    void fitToViewport(StandardFrameBuffer* buffer);
};
