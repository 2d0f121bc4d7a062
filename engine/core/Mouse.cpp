/*
 * Creates the one shared Mouse lazily, on the first getInstance call.
 */
#include "Mouse.h"

Mouse* Mouse::instance = nullptr;

Mouse* Mouse::getInstance() {
    if (instance == nullptr) {
        instance = new Mouse();
    }
    return instance;
}
