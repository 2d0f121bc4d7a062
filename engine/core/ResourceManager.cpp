#include "ResourceManager.h"

std::vector<NodeResource*> ResourceManager::resources;
std::vector<ResourceManager*> ResourceManager::subManagers;

void ResourceManager::loadAll() {
    // Files decode side by side; the uploads keep the registration order.
    for (NodeResource* r : resources) {
        if (r != nullptr) {
            r->prefetch();
        }
    }
    for (NodeResource* r : resources) {
        if (r != nullptr) {
            r->load();
        }
    }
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
        NodeResource* r = resources.back();
        if (r != nullptr) {
            delete r;
        }
        resources.pop_back();
    }
}

void ResourceManager::loadOwn() {
    for (NodeResource* r : ownResources) {
        if (r != nullptr) {
            r->prefetch();
        }
    }
    for (NodeResource* r : ownResources) {
        if (r != nullptr) {
            r->load();
        }
    }
}

void ResourceManager::unloadOwn() {
    for (NodeResource* r : ownResources) {
        if (r != nullptr) {
            r->unload();
        }
    }
}
