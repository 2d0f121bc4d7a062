#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "Game.h"
#include "GameTestSupport.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "RK17_EndScene.h"
#include "RK17_Game.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "RK17_StartupScene.h"
#include "Texture.h"

namespace {

using R = RK17_ResourceManager;

// A game whose current scene is the screen under test: the title as the
// game object makes it ("1"), or an ending as the level leaves it ("end").
std::unique_ptr<Game> gameOnScreen(const std::string& screen) {
    if (screen == "title") {
        return std::make_unique<RK17_Game>();
    }
    auto game = std::make_unique<Game>();
    Scene* ending = new RK17_EndScene(game.get(), screen == "won");
    game->scenes.insert({"end", ending});
    game->currentSceneKey = "end";
    game->currentScene = ending;
    return game;
}

// Mean difference per channel between the drawn view and the image, over a
// grid of the square the screen draws it in, its edges included: x 507..1530,
// y -3..1020 of the 1920 x 1080 view, the image's top row at the top (its
// bottom three rows fall below the view).
double differenceFrom(const std::vector<unsigned char>& view, Texture* image) {
    std::vector<int> columns = {0, 1023};
    std::vector<int> rows = {0, 1020};
    for (int i = 16; i < 1024; i += 32) {
        columns.push_back(i);
        rows.push_back(i);
    }
    const int n = *image->channels;
    double sum = 0;
    int count = 0;
    for (int v : rows) {
        for (int u : columns) {
            const unsigned char* want = image->data + (static_cast<size_t>(v) * image->width + u) * n;
            const unsigned char* got = &view[(static_cast<size_t>(1020 - v) * 1920 + 507 + u) * 4];
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(want[c] - got[c]);
            }
            count += 3;
        }
    }
    return sum / count;
}

}  // namespace

// The real screens drawn on a 1920 x 1080 view: each shows its own image,
// the right way round, in its square on white.
TEST(ScreensOnScreen1920x1080, EachShowsItsImageInItsSquareOnWhite) {
    ensureGameResources();
    int w = 0, h = 0;
    glfwGetWindowSize(kel::window, &w, &h);
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);
    clearKeys();

    const struct {
        const char* screen;
        Texture* image;
    } cases[] = {
        {"title", R::startSplash},
        {"won", R::endSplash},
        {"lost", R::endSplashBad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        std::unique_ptr<Game> game = gameOnScreen(c.screen);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        updateAndDrawFrame(game->currentScene);
        const std::vector<unsigned char> view = readPixels(0, 0, w, h);

        auto at = [&](int x, int y) {
            const unsigned char* p = &view[(static_cast<size_t>(y) * w + x) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };
        const std::vector<int> white = {255, 255, 255};
        // Just outside the square: left, right and above it.
        EXPECT_EQ(at(506, 500), white);
        EXPECT_EQ(at(1531, 500), white);
        EXPECT_EQ(at(1000, 1021), white);
        EXPECT_EQ(at(100, 100), white);
        EXPECT_EQ(at(1800, 900), white);

        // Its own image, and clearly not either of the others.
        for (Texture* t : {R::startSplash, R::endSplash, R::endSplashBad}) {
            if (t == c.image) {
                EXPECT_LT(differenceFrom(view, t), 3) << t->src;
            } else {
                EXPECT_GT(differenceFrom(view, t), 40) << t->src;
            }
        }
        if (HasFailure()) {
            writePng(std::string("/tmp/kel-screen-") + c.screen + ".png", w, h, view);
        }
        quietly([&] { game.reset(); });
    }
}

// Enter on a screen, through the game's own loop: held it does nothing; its
// release (or a press and release within one frame) puts a new level under
// "game" and switches to it at the end of that frame, deleting the screen.
TEST(Screens, EnterReleasedStartsANewLevelAtTheEndOfThatFrame) {
    ensureGameResources();
    const struct {
        const char* screen;
        const char* key;
        int framesHeld;  // 0: pressed and released within one frame
    } cases[] = {
        {"title", "1", 3},
        {"title", "1", 0},
        {"won", "end", 3},
        {"lost", "end", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ", held " + std::to_string(c.framesHeld));
        clearKeys();
        // Loop time starts at 0, as in the game: the backlog lets every pass run a frame.
        FakeClock clock(100);
        std::unique_ptr<Game> game = gameOnScreen(c.screen);
        Scene* screen = game->currentScene;
        auto frame = [&] {
            clock.advance(0.02);
            quietly([&] { game->manageLoop(); });
            ASSERT_EQ(kel::step.time, clock.now()) << "no frame ran";
        };

        pressKey(GLFW_KEY_ENTER);
        for (int i = 0; i < c.framesHeld; ++i) {
            frame();
            EXPECT_EQ(game->currentScene, screen);
            EXPECT_EQ(game->currentSceneKey, c.key);
            EXPECT_EQ(game->scenes.count("game"), 0u);
            EXPECT_FALSE(game->switchingScene);
        }
        releaseKey(GLFW_KEY_ENTER);
        frame();

        ASSERT_EQ(game->currentSceneKey, "game");
        ASSERT_EQ(game->scenes.size(), 1u);
        RK17_Scene* level = dynamic_cast<RK17_Scene*>(game->scenes.at("game"));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(game->currentScene, level);
        EXPECT_FALSE(game->switchingScene);
        // Made current after that frame's update and drawing: not updated yet.
        EXPECT_FALSE(level->loaded);
        frame();
        EXPECT_TRUE(level->loaded);
        EXPECT_EQ(game->currentScene, level);
        quietly([&] { game.reset(); });
    }
    clearKeys();
}
