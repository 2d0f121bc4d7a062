#pragma once

#include <vector>

#include "Scene.h"

class BaseComponentShader;
class Box2DDebugDraw;
class Box2DMeshEntity;
class Box2DWorld;
class FollowCamera;
class MeshEntity;
class MousePerspectiveCamera;
class RenderSurface;
class RK17_ContactListener;
class RK17_Enemy;
class RK17_Monster;
class RK17_Player;
class Shader;
class ShaderComponentHsv;
class StandardFrameBuffer;
class Transform;
struct b2Vec2;

// The play level: a walled shaft levelWidth x levelHeight in the physics
// plane, set with 48 spinning donut bumpers, the player carrying a point
// light, the monster in the middle firing enemies, four music layers that
// follow the controls, and 34 bars showing the base layer's spectrum, which
// also drives the light and the colours. It draws into its own frame buffer,
// which a screen pass then puts on the window.
//
// Owns every child entity (deleted with the level, the world after them),
// its cameras and light (through Scene), the world, the contact listener and
// the screen pass. The one shader of its entities goes with the last entity
// that holds it.
class RK17_Scene : public Scene {
public:
    BaseComponentShader* shader;
    ShaderComponentHsv* hsvComponent;
    MousePerspectiveCamera* mouseCamera;
    MousePerspectiveCamera* debugCamera;
    FollowCamera* playerCamera;
    Box2DWorld* world;
    Box2DDebugDraw* debugDraw;
    RK17_Player* player;
    RK17_Monster* monster;
    // Live enemies in spawn order; each is also a child.
    std::vector<RK17_Enemy*> enemies;
    Shader* screenSurfaceShader;
    RenderSurface* screenSurface;
    StandardFrameBuffer* screenFBO;
    float levelHeight;
    float levelWidth;
    // 0..16 show the left channel, 17..33 the right; each is also a child.
    std::vector<MeshEntity*> spectrumBars;
    RK17_ContactListener* contactListener = nullptr;

    // Builds the whole level; the music layers start at once, silent. Needs
    // the GL context and the game's resources loaded.
    explicit RK17_Scene(Game* game);
    ~RK17_Scene() override;

    void update(Step* step) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;

    // Moves a physics entity's drawing and its body to (x, y); z is depth only.
    static void place(Box2DMeshEntity* entity, float x, float y, float z);

private:
    // The construction's steps, in the order the constructor takes them.
    void buildShader();
    void setUpCameras();
    void buildWalls();
    void buildBackground();
    void addPlayer();
    void startMusic();
    void buildBars();
    void buildDonuts();
    void lightThePlayer();
    void addMonster();

    // The update's steps, in the order the update takes them, before the
    // scene's own update and the world step.
    void spectrumToLightAndBars();
    void moveFreeCamera();
    void steerAndMovePistons();
    // key is the control (A, D or Space) whose layers follow it.
    void stepMusicLayers(int key, bool held);
    // p is the player body's position, q the monster's.
    void aimMonster(const b2Vec2& p, const b2Vec2& q);
    void spawnEnemy(Step* step, const b2Vec2& p, const b2Vec2& q);
    void removeDeadEnemies();
    void cycleCameras();
    void toggleDebugView();
    void endIfOver();

    // One step of a music layer's volume, both channels together.
    static void raiseLayer(const char* name, unsigned upTo);
    static void lowerLayer(const char* name, unsigned downTo);
    static void settleLayer(const char* name, unsigned at);
};
