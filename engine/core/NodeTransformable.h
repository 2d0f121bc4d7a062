#pragma once

#include "Node.h"

class Transform;

// The transform is given by the owning class; the mix-in never creates or deletes it.
class NodeTransformable : public virtual Node {
public:
    Transform* transform = nullptr;
};
