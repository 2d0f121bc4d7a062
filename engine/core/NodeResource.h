#pragma once

#include "NodeLoadable.h"

// A shared resource. Holders add 1 to referenceCount when they keep the
// pointer and call decrementAndDelete when they drop it.
class NodeResource : public virtual NodeLoadable {
public:
    bool autoRelease;
    int referenceCount = 0;

    explicit NodeResource(bool autoRelease = true);

    // Deletes this resource when the count falls to 0 or -1 and autoRelease is set.
    bool decrementAndDelete();
};
