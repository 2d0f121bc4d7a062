#pragma once

#include "KeyStates.h"

// Process-wide keyboard state, filled by the window's key callback.
class Keyboard : public KeyStates {
public:
    static Keyboard* instance;
    static Keyboard* getInstance();
};
