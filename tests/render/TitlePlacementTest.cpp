#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game.h"
#include "GlTestContext.h"
#include "OrthographicCamera.h"
#include "Scene.h"
#include "SceneHelpers.h"
#include "Sprite.h"
#include "SpriteMesh.h"
#include "Texture.h"
#include "Transform.h"

// A sprite placed as the title screen places its image, seen through the
// title's orthographic camera on a 1920 x 1080 view.
TEST(TitleOnScreen1920x1080, ImageLandsWhereTheCameraPutsIt) {
    ensureGlContext();
    int w = 0, h = 0;
    glfwGetWindowSize(kel::window, &w, &h);
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);

    // Red on the image's left half, blue on its right, a green band along its top rows.
    const int n = 64;
    std::vector<unsigned char> rgb(n * n * 3);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            unsigned char* p = &rgb[(y * n + x) * 3];
            p[0] = x < n / 2 ? 255 : 0;
            p[1] = y < 8 ? 255 : 0;
            p[2] = x < n / 2 ? 0 : 255;
        }
    std::string file = makeTempDir() + "/title.png";
    ASSERT_TRUE(writeImagePng(file, n, n, 3, rgb));
    Texture* texture = new Texture(file, n, n, false, false);
    texture->load();

    Game game;
    Scene scene(&game);
    auto* shader = new TexturedShader();
    auto* sprite = new Sprite(new Transform());
    sprite->mesh->pushTexture(texture);
    scene.addChild(sprite);
    sprite->setShader(shader, true);
    sprite->transform->translate(-1024, 512, -5, true);
    sprite->transform->scale(512, 512, 1, true);
    auto* camera = new OrthographicCamera(0, 1920, 0, 1080, -10, 10);
    scene.cameras.push_back(camera);
    scene.activeCamera = camera;
    scene.clearColor[0] = scene.clearColor[1] = scene.clearColor[2] = 1;

    scene.update(&kel::step);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->textureId);
    scene.render(nullptr, nullptr);
    writePng("/tmp/kel-title-placement.png", w, h, readPixels(0, 0, w, h));

    auto isWhite = [](Rgba p) { return p.r == 255 && p.g == 255 && p.b == 255; };
    // The image spans x 507 to 1531 and y -3 to 1021 of the view.
    EXPECT_TRUE(isWhite(pixelAt(504, 500)));
    EXPECT_FALSE(isWhite(pixelAt(510, 500)));
    EXPECT_FALSE(isWhite(pixelAt(1528, 500)));
    EXPECT_TRUE(isWhite(pixelAt(1534, 500)));
    EXPECT_FALSE(isWhite(pixelAt(1000, 1018)));
    EXPECT_TRUE(isWhite(pixelAt(1000, 1024)));
    EXPECT_FALSE(isWhite(pixelAt(1000, 0)));
    // The image reads the right way round: its left half on the view's left, its top rows at the top.
    Rgba left = pixelAt(700, 500), right = pixelAt(1300, 500), top = pixelAt(1000, 1010);
    EXPECT_EQ(left.r, 255) << describe(left);
    EXPECT_EQ(right.b, 255) << describe(right);
    EXPECT_EQ(top.g, 255) << describe(top);

    testing::internal::CaptureStdout();
    scene.removeChild(sprite);
    delete sprite;
    texture->unload();
    delete texture;
    testing::internal::GetCapturedStdout();
}
