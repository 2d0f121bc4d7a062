/*
 * Keeps the current model matrix, a stack of saved copies, and view and projection matrices, and
 * caches the product MVP. Each setter marks the cached products stale, and getMVP rebuilds only
 * what changed: a model change reuses the cached projection-view product.
 */
#include "MatrixStack.h"

#include <iostream>

MatrixStack::MatrixStack() {}

void MatrixStack::pushMatrix() { stack.push_back(currentModelMatrix); }

void MatrixStack::applyMatrix(glm::mat4 m) {
    // Right-multiplying applies m in the model's local frame, inside every matrix applied before
    // it.
    currentModelMatrix = currentModelMatrix * m;
    mvpDirty = true;
}

void MatrixStack::popMatrix() {
    if (stack.empty()) {
        std::cerr << "MatrixStack::popMatrix: the stack is empty; the model matrix is reset to the identity" << std::endl;
        currentModelMatrix = glm::mat4(1.0f);
        return;
    }
    currentModelMatrix = stack.back();
    stack.pop_back();
    mvpDirty = true;
}

void MatrixStack::setViewMatrix(glm::mat4 m) {
    viewMatrix = m;
    vpDirty = true;
    mvpDirty = true;
}

void MatrixStack::setProjectionMatrix(glm::mat4 m) {
    projectionMatrix = m;
    vpDirty = true;
    mvpDirty = true;
}

glm::mat4 MatrixStack::getMVP() {
    if (mvpDirty) {
        if (vpDirty) {
            // Projection on the left, so a vertex goes through model, then view, then projection.
            vp = projectionMatrix * viewMatrix;
            vpDirty = false;
        }
        mvp = vp * currentModelMatrix;
        mvpDirty = false;
    }
    return mvp;
}
