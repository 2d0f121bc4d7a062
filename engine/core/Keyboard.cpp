/*
 * Creates the one shared Keyboard lazily, on the first getInstance call.
 */
#include "Keyboard.h"

Keyboard* Keyboard::instance = nullptr;

Keyboard* Keyboard::getInstance() {
    if (instance == nullptr) {
        instance = new Keyboard();
    }
    return instance;
}
