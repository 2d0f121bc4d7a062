#include <string>
#include <vector>

#include <SOIL/SOIL.h>
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "RK17_Game.h"
#include "RK17_ResourceManager.h"
#include "Texture.h"

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

// A block of the title image, in image pixels from its top-left corner.
const int blockU = 96, blockV = 640, blockSize = 160;

Mean imageBlock(const std::string& file) {
    int w = 0, h = 0, c = 0;
    unsigned char* p = SOIL_load_image(file.c_str(), &w, &h, &c, SOIL_LOAD_RGB);
    Mean m;
    if (p == nullptr) {
        ADD_FAILURE() << file << " does not load";
        return m;
    }
    for (int v = blockV; v < blockV + blockSize; ++v) {
        for (int u = blockU; u < blockU + blockSize; ++u) {
            const unsigned char* q = p + (static_cast<size_t>(v) * w + u) * 3;
            m.r += q[0];
            m.g += q[1];
            m.b += q[2];
        }
    }
    SOIL_free_image_data(p);
    const double n = blockSize * blockSize;
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

// The same block on screen: on a 1920 x 1080 view the image covers x 507 to
// 1531 and y -3 to 1021, its top row at the top; other views scale that.
Mean screenBlock(const Game& game) {
    const double sx = game.viewPortWidth / 1920.0;
    const double sy = game.viewPortHeight / 1080.0;
    const int x0 = static_cast<int>((507 + blockU) * sx);
    const int x1 = static_cast<int>((507 + blockU + blockSize) * sx);
    const int y0 = static_cast<int>((1021 - blockV - blockSize) * sy);
    const int y1 = static_cast<int>((1021 - blockV) * sy);
    std::vector<unsigned char> p = readPixels(x0, y0, x1 - x0, y1 - y0);
    Mean m;
    const size_t n = p.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        m.r += p[i * 4];
        m.g += p[i * 4 + 1];
        m.b += p[i * 4 + 2];
    }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

std::string describe(const Mean& m) {
    return "(" + std::to_string(m.r) + ", " + std::to_string(m.g) + ", " + std::to_string(m.b) + ")";
}

}  // namespace

// A switch between full screen and window recreates the GL context: every
// texture is uploaded again, and the title must still show its image, not a
// blank or a stale texture.
TEST(FullScreenToggle, TheTitleImageShowsAgainInTheNewContext) {
    ensureGameResources();
    const Mean expected = imageBlock(RK17_ResourceManager::startSplash->src);
    RK17_Game* game = new RK17_Game();

    testing::internal::CaptureStdout();
    for (const char* where : {"at start", "in full screen", "in a window again"}) {
        if (std::string(where) != "at start") {
            game->toggleFullScreen();
        }
        updateAndDrawFrame(game->currentScene);
        const Mean seen = screenBlock(*game);
        EXPECT_NEAR(seen.r, expected.r, 6) << where << ": " << describe(seen) << " for " << describe(expected);
        EXPECT_NEAR(seen.g, expected.g, 6) << where << ": " << describe(seen) << " for " << describe(expected);
        EXPECT_NEAR(seen.b, expected.b, 6) << where << ": " << describe(seen) << " for " << describe(expected);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(kel::fullscreen);
    // The old context's texture was given up, not carried over.
    EXPECT_NE(out.find("1 tex: ../assets/startSplash.png"), std::string::npos) << out;

    quietly([&] { delete game; });
}
