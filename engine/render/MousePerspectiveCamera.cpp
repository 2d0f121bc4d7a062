#include "MousePerspectiveCamera.h"

#include <cmath>

#include "Kel.h"
#include "Mouse.h"

MousePerspectiveCamera::MousePerspectiveCamera()
    : mouse(Mouse::getInstance()), speed(0.1f), mouseSpeed(0.05f), lastDeltaX(0.0), lastDeltaY(0.0) {
    int width = 0;
    int height = 0;
    glfwGetWindowSize(kel::window, &width, &height);
    lastDeltaX = static_cast<double>(width / 2);
    lastDeltaY = static_cast<double>(height / 2);
}

void MousePerspectiveCamera::update(Step* step) {
    int width = 0;
    int height = 0;
    glfwGetWindowSize(kel::window, &width, &height);
    double centreX = width * 0.5;
    double centreY = height * 0.5;

    double dx = centreX - mouse->x;
    if (std::abs(dx) <= 0.01) {
        dx = 0.0;
    }
    double dy = centreY - mouse->y;
    if (std::abs(dy) <= 0.01) {
        dy = 0.0;
    }

    // The cursor is put back after every update, so an offset equal to the
    // last one means no new motion. Each axis's change lets the other turn.
    if (lastDeltaX != dx) {
        pitch += static_cast<float>(dy) * mouseSpeed;
    }
    if (lastDeltaY != dy) {
        yaw += static_cast<float>(dx) * mouseSpeed;
    }

    PerspectiveCamera::update(step);

    glfwSetCursorPos(kel::window, centreX, centreY);
    lastDeltaX = dx;
    lastDeltaY = dy;
}
