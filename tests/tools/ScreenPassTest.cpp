#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetNames.h"
#include "GlTestContext.h"
#include "Kel.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GLuint compile(GLenum type, const std::string& source) {
    const GLuint stage = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    GLint ok = 0;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(stage, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    return stage;
}

} // namespace

// The level draws its frame into a texture and puts it on the window through
// this pair, on a quad whose corners are (x, y, u, v) (-1, 1, 0, 1),
// (1, 1, 1, 1), (1, -1, 1, 0), (-1, -1, 0, 0), with blending and the alpha
// test still on from the scene. The window must then show the frame as it
// is, the right way up, whatever the frame's alpha.
TEST(ScreenPass, ShowsTheFrameUnchanged) {
    ensureGlContext();
    int width = 0, height = 0;
    glfwGetFramebufferSize(kel::window, &width, &height);
    glViewport(0, 0, width, height);

    const std::string vert = readText(assetPath("RenderSurface.vert"));
    const std::string frag = readText(assetPath("RenderSurface.frag"));
    ASSERT_EQ(vert.rfind("#version 150", 0), 0u);
    ASSERT_EQ(frag.rfind("#version 150", 0), 0u);
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vert));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, frag));
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    const GLint position = glGetAttribLocation(program, "aVertexPosition");
    const GLint uvs = glGetAttribLocation(program, "aVertexUVs");
    ASSERT_NE(position, -1);
    ASSERT_NE(uvs, -1);

    // A 2 x 2 frame: bottom row red, green; top row blue, white; some of it
    // nearly transparent.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 10, 0, 0, 255, 128, 255, 255, 255, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const float quad[] = {-1, 1, 0, 1, 1, 1, 1, 1, 1, -1, 1, 0, -1, -1, 0, 0};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(GLuint(position));
    glVertexAttribPointer(GLuint(position), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(GLuint(uvs));
    glVertexAttribPointer(GLuint(uvs), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));

    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(program);
    glDrawArrays(GL_QUADS, 0, 4);
    glFinish();

    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {{width / 4, height / 4, {255, 0, 0, 0}},
                            {3 * width / 4, height / 4, {0, 255, 0, 0}},
                            {width / 4, 3 * height / 4, {0, 0, 255, 0}},
                            {3 * width / 4, 3 * height / 4, {255, 255, 255, 0}}};
    for (const Probe& p : probes) {
        const Rgba got = pixelAt(p.x, p.y);
        EXPECT_EQ(got.r, p.expected.r) << p.x << ", " << p.y;
        EXPECT_EQ(got.g, p.expected.g) << p.x << ", " << p.y;
        EXPECT_EQ(got.b, p.expected.b) << p.x << ", " << p.y;
    }

    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}
