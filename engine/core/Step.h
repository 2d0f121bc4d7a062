#pragma once

#include "Node.h"

// The timing record handed to every update.
class Step : public Node {
public:
    double targetFrameDuration = 0;
    double time = 0;
    double deltaTimeCorrection = 0;
    double lastTimeStamp = 0;
    double deltaTime = 0;
    bool reverse = false;
};
