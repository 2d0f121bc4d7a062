#pragma once

#include <glm/glm.hpp>

#include "NodeChild.h"
#include "NodeTransformable.h"

class ShiftKiddie : public virtual NodeChild, public virtual NodeTransformable {
public:
    // The node's own translation carried through its ancestors' model matrices.
    glm::vec3 getWorldPos();
};
