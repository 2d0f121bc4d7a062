/*
 * Gives each camera its own transform, moved by two translations, and deletes it with the camera.
 */
#include "Camera.h"

#include "Transform.h"

Camera::Camera() {
    transform = new Transform();
    transform->translate(-5.0f, 0.0f, 0.0f, true);
    transform->translate(0.0f, 3.0f, 0.0f, true);
}

Camera::~Camera() {
    delete transform;
    transform = nullptr;
}
