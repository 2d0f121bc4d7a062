#pragma once

#include "Game.h"

// The game's loop object: it starts on the title screen under "1". Levels go
// in under "game" and ending screens under "end", put there by the screens
// that start them.
class RK17_Game : public Game {
public:
    // Needs the window's GL context and the loaded game textures.
    RK17_Game();
};
