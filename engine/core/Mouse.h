#pragma once

#include "KeyStates.h"

// Process-wide mouse-button state and the last cursor position in window pixels.
class Mouse : public KeyStates {
public:
    double x = 0;
    double y = 0;

    static Mouse* instance;
    static Mouse* getInstance();
};
