#pragma once

#include "NodeLoadable.h"

// A shared resource. Holders add 1 to referenceCount when they keep the
// pointer and call decrementAndDelete when they drop it.
class NodeResource : public virtual NodeLoadable {
public:
    bool autoRelease;
    int referenceCount = 0;

    explicit NodeResource(bool autoRelease = true);

    // Starts, on another thread, what a later load can do without the GL
    // context, such as decoding a file, so that it goes on while earlier
    // resources load; load then takes the result. By default nothing.
    virtual void prefetch();

    // Deletes this resource when the count falls to 0 or -1 and autoRelease is set.
    bool decrementAndDelete();
};
