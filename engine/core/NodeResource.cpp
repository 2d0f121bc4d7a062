/*
 * With the count starting at 0, a resource that was never counted is deleted by its first
 * decrementAndDelete, provided autoRelease is set.
 */
#include "NodeResource.h"

NodeResource::NodeResource(bool autoRelease) : autoRelease(autoRelease) {}

void NodeResource::prefetch() {}

bool NodeResource::decrementAndDelete() {
    referenceCount -= 1;
    if ((referenceCount == 0 || referenceCount == -1) && autoRelease) {
        delete this;
        return true;
    }
    return false;
}
