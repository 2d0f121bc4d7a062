/*
 * Holds translation, scale and quaternion orientation. Each mutator updates its part and marks
 * that part's matrix and the model as stale. Getters rebuild only the stale matrices. The model
 * matrix is T * R * S, so a vertex is scaled, then rotated, then translated.
 */
#include "Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

Transform::Transform() {}

Transform::~Transform() {}

void Transform::translate(float x, float y, float z, bool relative) {
    if (relative) {
        // Relative moves add: (1, 0, 0) then translate(2, 0, 0) gives (3, 0, 0).
        translationVector += glm::vec3(x, y, z);
    } else {
        translationVector = glm::vec3(x, y, z);
    }
    translationDirty = true;
    modelDirty = true;
}

void Transform::scale(float x, float y, float z, bool relative) {
    if (relative) {
        // Relative scaling multiplies each component: (2, 1, 1) then scale(3, 3, 3) gives (6, 3,
        // 3).
        scaleVector *= glm::vec3(x, y, z);
    } else {
        scaleVector = glm::vec3(x, y, z);
    }
    scaleDirty = true;
    modelDirty = true;
}

void Transform::rotate(float angle, float x, float y, float z, CoordinateSystem space) {
    // Degrees to radians: 90 gives about 1.5708.
    float a = angle * 0.017453292f;
    float s = std::sin(a / 2.0f);
    // Half-angle quaternion: for a unit axis it has unit length, so mat4_cast yields a pure
    // rotation.
    glm::quat q(std::cos(a / 2.0f), x * s, y * s, z * s);
    if (space == OBJECT) {
        // OBJECT turns about the node's own rotated axes; any other space turns about the fixed
        // outer axes.
        orientation = orientation * q;
    } else {
        orientation = q * orientation;
    }
    orientationDirty = true;
    modelDirty = true;
}

glm::mat4 Transform::getTranslationMatrix() {
    if (translationDirty) {
        translationMatrix = glm::translate(glm::mat4(1.0f), translationVector);
        translationDirty = false;
    }
    return translationMatrix;
}

glm::mat4 Transform::getModelMatrix() {
    if (modelDirty) {
        if (scaleDirty) {
            scaleMatrix = glm::scale(glm::mat4(1.0f), scaleVector);
            scaleDirty = false;
        }
        if (orientationDirty) {
            orientationMatrix = glm::mat4_cast(orientation);
            orientationDirty = false;
        }
        // Goes through getTranslationMatrix so its cache is reused or refreshed as well.
        glm::mat4 t = getTranslationMatrix();
        modelMatrix = (t * orientationMatrix) * scaleMatrix;
        modelDirty = false;
    }
    return modelMatrix;
}

glm::vec3 Transform::getTranslationVector() { return translationVector; }

// Back to identity, with every cache marked stale.
void Transform::reset() {
    translationVector = glm::vec3(0.0f, 0.0f, 0.0f);
    scaleVector = glm::vec3(1.0f, 1.0f, 1.0f);
    orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    translationDirty = true;
    scaleDirty = true;
    orientationDirty = true;
    modelDirty = true;
}
