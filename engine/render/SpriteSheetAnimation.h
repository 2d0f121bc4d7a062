#pragma once

#include <vector>

#include "NodeLoadable.h"
#include "Rectangle.h"

class Step;
class Texture;

// What a sprite needs of an animation: frames in texture coordinates, the
// frame to show and its sheet. How the frame moves is the animation's own.
class SpriteSheetAnimation : public virtual NodeLoadable {
public:
    std::vector<kel::Rectangle> frames;
    unsigned int currentFrame = 0;
    Texture* texture = nullptr;

    virtual void update(Step* step) = 0;
};
