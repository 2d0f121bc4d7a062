#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "CoordinateSystem.h"

// Translation, scale and orientation with lazily rebuilt matrices. Code that
// assigns translationVector, scaleVector or orientation directly sets that
// part's dirty flag and modelDirty itself.
class Transform {
public:
    glm::vec3 translationVector{0.0f, 0.0f, 0.0f};
    glm::vec3 scaleVector{1.0f, 1.0f, 1.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z

    bool translationDirty = true;
    glm::mat4 translationMatrix{1.0f};
    bool scaleDirty = true;
    glm::mat4 scaleMatrix{1.0f};
    bool orientationDirty = true;
    glm::mat4 orientationMatrix{1.0f};
    bool modelDirty = true;
    glm::mat4 modelMatrix{1.0f};

    Transform();
    virtual ~Transform();

    void translate(float x, float y, float z, bool relative = true);
    void scale(float x, float y, float z, bool relative = true);
    // angle in degrees about the unit axis (x, y, z).
    void rotate(float angle, float x, float y, float z, CoordinateSystem space);

    glm::mat4 getTranslationMatrix();
    glm::mat4 getModelMatrix();
    glm::vec3 getTranslationVector();
    void reset();
};
