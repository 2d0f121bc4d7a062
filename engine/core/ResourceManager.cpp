/*
 * Drives the global resource list and each sub-manager's own list. loadAll prefetches and loads
 * the global list, then each sub-manager's list. unloadAll visits the same lists in the same
 * order, without any prefetch. destroyAll deletes only the global entries.
 */
#include "ResourceManager.h"

std::vector<NodeResource*> ResourceManager::resources;
std::vector<ResourceManager*> ResourceManager::subManagers;

namespace {

// Every resource queues its file work first, so the files are read while
// the earlier ones upload; the loads keep the registration order.
void loadEach(const std::vector<NodeResource*>& list) {
    // Null entries are skipped in both passes.
    for (NodeResource* r : list) {
        if (r != nullptr) {
            r->prefetch();
        }
    }
    for (NodeResource* r : list) {
        if (r != nullptr) {
            r->load();
        }
    }
}

}  // namespace

void ResourceManager::loadAll() {
    loadEach(resources);
    // Sub-managers load only after every global resource has loaded.
    for (ResourceManager* m : subManagers) {
        if (m != nullptr) {
            m->loadOwn();
        }
    }
}

void ResourceManager::unloadAll() {
    for (NodeResource* r : resources) {
        if (r != nullptr) {
            r->unload();
        }
    }
    for (ResourceManager* m : subManagers) {
        if (m != nullptr) {
            m->unloadOwn();
        }
    }
}

void ResourceManager::destroyAll() {
    while (!resources.empty()) {
        // Deletes last-registered first, directly, without consulting referenceCount; ownResources
        // and subManagers are left untouched.
        NodeResource* r = resources.back();
        if (r != nullptr) {
            delete r;
        }
        resources.pop_back();
    }
}

void ResourceManager::loadOwn() { loadEach(ownResources); }

void ResourceManager::unloadOwn() {
    for (NodeResource* r : ownResources) {
        if (r != nullptr) {
            r->unload();
        }
    }
}
