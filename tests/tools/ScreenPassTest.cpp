#include <string>

#include <gtest/gtest.h>

#include "AssetNames.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "RenderSurface.h"
#include "Shader.h"

// The level draws its frame into a texture and puts it on the window through
// a render surface with this pair, with blending and the alpha test still on
// from the scene. The window must then show the frame as it is, the right way
// up, whatever the frame's alpha.
TEST(ScreenPass, ShowsTheFrameUnchanged) {
    ensureGlContext();
    int width = 0, height = 0;
    glfwGetFramebufferSize(kel::window, &width, &height);
    glViewport(0, 0, width, height);

    testing::internal::CaptureStdout();
    Shader* shader = new Shader("../assets/RenderSurface", false, true);
    const std::string reports = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reports, "") << "compile or link report";
    ASSERT_NE(shader->programId, 0u);
    EXPECT_NE(shader->aVertexPositionLocation, -1);
    EXPECT_NE(shader->aVertexUVsLocation, -1);
    RenderSurface surface(shader);

    // A 2 x 2 frame, first row (the bottom) red, green; top row blue, white;
    // some of it nearly transparent.
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 10, 0, 0, 255, 128, 255, 255, 255, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    surface.render(texture, 0);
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
    glDeleteTextures(1, &texture);
}
