#pragma once

#include <vector>

#include <glm/glm.hpp>

// The matrices of one render traversal and a stack of saved model matrices.
class MatrixStack {
public:
    glm::mat4 currentModelMatrix{1.0f};
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::mat4 mvp{1.0f};
    bool mvpDirty = false;
    glm::mat4 vp{1.0f};
    bool vpDirty = false;
    std::vector<glm::mat4> stack;

    MatrixStack();

    void pushMatrix();
    void applyMatrix(glm::mat4 m);
    // On an empty stack: identity, and a line on standard error.
    void popMatrix();
    void setViewMatrix(glm::mat4 m);
    void setProjectionMatrix(glm::mat4 m);
    glm::mat4 getMVP();
};
