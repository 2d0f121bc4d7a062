/*
 * Draws a mesh under an entity's transform with a chosen shader, and holds one reference on each.
 * render pushes the model matrix and makes sure the mesh's GPU objects exist and are current. It
 * then puts the shader into the options (the options' override first), draws the mesh, renders the
 * children through Entity::render, and pops. setShader and load reach loadMeshAndShader, which
 * points the shader's attributes at the mesh's buffer.
 */
#include "MeshEntity.h"

#include <algorithm>
#include <stdexcept>

#include "MatrixStack.h"
#include "MeshInterface.h"
#include "RenderOptions.h"
#include "Shader.h"
#include "Transform.h"

// Each non-null pointer gains one reference here, which the destructor gives back.
MeshEntity::MeshEntity(MeshInterface* mesh, Transform* t, Shader* shader) : mesh(mesh), shader(shader) {
    transform = t;
    if (mesh != nullptr) {
        mesh->referenceCount += 1;
    }
    if (shader != nullptr) {
        shader->referenceCount += 1;
    }
}

MeshEntity::~MeshEntity() {
    if (mesh != nullptr) {
        mesh->decrementAndDelete();
        mesh = nullptr;
    }
    if (shader != nullptr) {
        shader->decrementAndDelete();
        shader = nullptr;
    }
}

void MeshEntity::update(Step* step) { Entity::update(step); }

void MeshEntity::render(MatrixStack* ms, RenderOptions* ro) {
    if (ms == nullptr || ro == nullptr) {
        return;
    }
    // Children render inside this push, so they inherit the model matrix; the pop restores it for
    // siblings.
    ms->pushMatrix();
    ms->applyMatrix(transform->getModelMatrix());
    if (mesh != nullptr) {
        mesh->load();
        mesh->clean();
    }
    // This is set for every entity drawn, so each child picks its own shader unless an override
    // covers the whole subtree.
    ro->shader = ro->overrideShader != nullptr ? ro->overrideShader : shader;
    if (mesh != nullptr) {
        mesh->render(ms, ro);
    }
    Entity::render(ms, ro);
    ms->popMatrix();
}

void MeshEntity::loadMeshAndShader() {
    if (loaded) {
        return;
    }
    if (mesh != nullptr) {
        mesh->load();
        mesh->clean();
    }
    if (shader != nullptr) {
        shader->load();
        if (mesh != nullptr) {
            mesh->configureDefaultVertexAttributes(shader);
        }
    }
}

void MeshEntity::load() {
    loadMeshAndShader();
    Entity::load();
}

void MeshEntity::unload() {
    if (loaded) {
        if (mesh != nullptr) {
            mesh->unload();
        }
        if (shader != nullptr) {
            shader->unload();
        }
    }
    Entity::unload();
}

void MeshEntity::removeChildAt(int index) { Entity::removeChildAt(index); }

void MeshEntity::setShader(Shader* s, bool configureDefaultAttributes) {
    if (s == nullptr) {
        return;
    }
    if (!s->isCompiled) {
        throw std::runtime_error("shader not compiled; cannot setShader");
    }
    // The same shader keeps its single reference; a different one releases the old shader before
    // taking the new one.
    if (s != shader) {
        if (shader != nullptr) {
            shader->decrementAndDelete();
        }
        shader = s;
        shader->referenceCount += 1;
    }
    if (configureDefaultAttributes && mesh != nullptr) {
        load();
    }
}

void MeshEntity::setShaderOnChildren(Shader* s) {
    for (NodeChild* child : children) {
        if (MeshEntity* m = dynamic_cast<MeshEntity*>(child)) {
            m->setShaderOnChildren(s);
        }
    }
    setShader(s, true);
}

kel::Box MeshEntity::calcBoundingBox() {
    kel::Box box = mesh != nullptr ? mesh->calcBoundingBox() : kel::Box();
    for (NodeChild* child : children) {
        MeshEntity* m = dynamic_cast<MeshEntity*>(child);
        if (m == nullptr) {
            continue;
        }
        kel::Box c = m->calcBoundingBox();
        // Merges one axis as start plus extent: x 0 width 2 with x 1 width 3 gives far 4, min 0,
        // width 4.
        auto merge = [](float& min, float& extent, float otherMin, float otherExtent) {
            float far = std::max(min + extent, otherMin + otherExtent);
            min = std::min(min, otherMin);
            extent = far - min;
        };
        merge(box.x, box.width, c.x, c.width);
        merge(box.y, box.height, c.y, c.height);
        merge(box.z, box.depth, c.z, c.depth);
    }
    return box;
}
