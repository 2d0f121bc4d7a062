#pragma once

#include "PerspectiveCamera.h"

class Mouse;

// Turns by the cursor's offset from the window centre, then puts the cursor
// back in the centre.
class MousePerspectiveCamera : public PerspectiveCamera {
public:
    Mouse* mouse;
    float speed;       // for game code that moves the camera
    float mouseSpeed;  // degrees per pixel of offset
    double lastDeltaX;
    double lastDeltaY;

    // Needs kel::window: the first offsets are half the window's size.
    MousePerspectiveCamera();

    void update(Step* step) override;
};
