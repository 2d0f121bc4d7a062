#include "Entity.h"

#include "Transform.h"

Entity::Entity() {}

Entity::~Entity() {
    if (transform != nullptr) {
        delete transform;
        transform = nullptr;
    }
}

// update and render re-read the length each step: a child may append a
// sibling during the walk, and it is visited in the same walk.
void Entity::update(Step* step) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (NodeUpdatable* u = dynamic_cast<NodeUpdatable*>(children[i])) {
            u->update(step);
        }
    }
}

void Entity::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (NodeRenderable* r = dynamic_cast<NodeRenderable*>(children[i])) {
            r->render(matrixStack, renderOptions);
        }
    }
}

void Entity::load() {
    for (NodeChild* c : children) {
        if (NodeLoadable* l = dynamic_cast<NodeLoadable*>(c)) {
            l->load();
        }
    }
    NodeLoadable::load();
}

void Entity::unload() {
    for (NodeChild* c : children) {
        if (NodeLoadable* l = dynamic_cast<NodeLoadable*>(c)) {
            l->unload();
        }
    }
    NodeLoadable::unload();
}

void Entity::removeChildAt(int index) { NodeParent::removeChildAt(index); }
