/*
 * Test helpers that write a 2 x 2 single-colour PNG and load it as a Texture, and that read back
 * OpenGL state: a linked program's uniform values, the 2D texture bound to a unit, and the active
 * unit. The uniform readers fill their result with a sentinel first, so a read that writes nothing
 * shows as that sentinel.
 */
#pragma once

#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "Texture.h"

// A loaded 2 x 2 texture of one RGBA colour, read from a PNG in dir.
inline Texture* makeSolidTexture(const std::string& dir, const std::string& name, const unsigned char rgba[4]) {
    // Four pixels of four bytes each, 16 bytes in all, laid out row by row for the 2 x 2 image.
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 4; ++i) {
        pixels.insert(pixels.end(), rgba, rgba + 4);
    }
    const std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(writeImagePng(path, 2, 2, 4, pixels)) << path;
    Texture* texture = new Texture(path, 2, 2, false, true);
    texture->load();
    return texture;
}

inline GLint uniformInt(GLuint program, const std::string& name) {
    // The sentinel stays if the query writes nothing, as when the name has no location and GL
    // rejects location -1.
    GLint value = -12345;
    glGetUniformiv(program, glGetUniformLocation(program, name.c_str()), &value);
    return value;
}

inline float uniformFloat(GLuint program, const std::string& name) {
    GLfloat value = -12345;
    glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), &value);
    return value;
}

inline glm::mat4 uniformMatrix(GLuint program, const std::string& name) {
    // A diagonal of -1 cannot be mistaken for an unset (all-zero) uniform or an identity matrix.
    glm::mat4 m(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), &m[0][0]);
    return m;
}

inline GLint boundTexture(int unit) {
    GLint previous = 0;
    // The caller's active unit is saved and restored afterwards, so probing another unit leaves GL
    // state as it was.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(static_cast<GLenum>(previous));
    return name;
}

inline int activeTextureUnit() {
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // GL_ACTIVE_TEXTURE holds an enum such as GL_TEXTURE0 + 3; subtracting GL_TEXTURE0 gives the
    // index 3.
    return unit - GL_TEXTURE0;
}
