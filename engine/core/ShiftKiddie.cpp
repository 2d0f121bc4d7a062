/*
 * Finds a node's world position. It collects the model matrices of its ancestors up the
 * hierarchical chain, then applies them root-first to the node's own translation.
 */
#include "ShiftKiddie.h"

#include <vector>

#include "NodeHierarchical.h"
#include "Transform.h"

glm::vec3 ShiftKiddie::getWorldPos() {
    // Requires this node's transform to be set; only the translation is used, not its own rotation
    // or scale.
    glm::vec3 t = transform->getTranslationVector();
    std::vector<glm::mat4> matrices;
    NodeParent* a = parent;
    // The first non-hierarchical ancestor still adds its matrix; the climb then stops.
    while (a != nullptr) {
        NodeTransformable* nt = dynamic_cast<NodeTransformable*>(a);
        if (nt != nullptr && nt->transform != nullptr) {
            matrices.push_back(nt->transform->getModelMatrix());
        }
        NodeHierarchical* h = dynamic_cast<NodeHierarchical*>(a);
        if (h == nullptr) {
            break;
        }
        a = h->parent;
    }
    glm::mat4 m(1.0f);
    // Reversed so the root's matrix ends up leftmost: parent P and grandparent G give G * P * t.
    for (auto it = matrices.rbegin(); it != matrices.rend(); ++it) {
        m = m * *it;
    }
    glm::vec4 world = m * glm::vec4(t, 1.0f);
    return glm::vec3(world);
}
