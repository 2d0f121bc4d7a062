#pragma once

#include "AudioClip.h"

namespace assetgen {

// Short one-shot sounds; each starts at its first frame.
AudioClip enemyFired();           // SF1
AudioClip bumper(int variant);    // SF2 .. SF4: variant 0 .. 2
AudioClip push(int variant);      // SF5 .. SF7
AudioClip hit(int variant);       // SF8 .. SF10
AudioClip death();                // played on a loss and on a win

} // namespace assetgen
