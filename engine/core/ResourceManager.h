#pragma once

#include <vector>

#include "NodeResource.h"

// The global list of resources that live for the whole program. Registration
// is an append to resources; the list deletes what it holds at shut-down.
// A load pass first lets every resource prefetch, then loads each in order.
class ResourceManager {
public:
    static std::vector<NodeResource*> resources;
    // Further lists; nothing fills it, and visiting an entry does its own loadAll/unloadAll.
    static std::vector<ResourceManager*> subManagers;

    std::vector<NodeResource*> ownResources;

    static void loadAll();
    static void unloadAll();
    static void destroyAll();

    void loadOwn();
    void unloadOwn();
};
