#pragma once

#include "Scene.h"

// The ending screen: the won or the lost image on white until Enter is
// released, which starts a new level as the title screen does.
class RK17_EndScene : public Scene {
public:
    RK17_EndScene(Game* game, bool won);
    ~RK17_EndScene() override;

    void update(Step* step) override;
};
