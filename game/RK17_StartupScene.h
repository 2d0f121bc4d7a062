#pragma once

#include "Scene.h"

class Texture;

// The title screen: one image on white until Enter is released, which puts
// a new level under "game" and switches to it, deleting this screen. The
// ending screen is built and behaves the same way through the static
// operations below.
class RK17_StartupScene : public Scene {
public:
    explicit RK17_StartupScene(Game* game);
    // Deletes the sprite, and with its last reference the screen's shader.
    ~RK17_StartupScene() override;

    void update(Step* step) override;

    // Builds a screen showing the image: its shader, its sprite and an
    // orthographic camera over a white background.
    static void buildScreen(Scene* screen, Texture* image);
    // The update of both screens.
    static void updateScreen(Scene* screen, Step* step);
    // Deletes what buildScreen made but the camera, which the scene owns.
    static void destroyScreen(Scene* screen);
};
