#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "GameTestSupport.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "RK17_Game.h"
#include "RK17_Monster.h"
#include "RK17_Player.h"
#include "RK17_Scene.h"

namespace {

const GlObjectKind* const kinds[] = {&glPrograms,     &glShaderStages, &glTextures,     &glBuffers,
                                     &glVertexArrays, &glFrameBuffers, &glRenderBuffers};

std::vector<int> liveObjectsOfEachKind() {
    std::vector<int> counts;
    for (const GlObjectKind* k : kinds) {
        counts.push_back(countLiveObjects(*k));
    }
    return counts;
}

// The game as main runs it, one frame per call through the real loop and its
// scene switches, on a clock of the test's own.
class LevelCycles : public testing::Test {
protected:
    void SetUp() override {
        ensureGameResources();
        clearKeys();
        game = std::make_unique<RK17_Game>();
    }

    void TearDown() override {
        quietly([&] { game.reset(); });
        clearKeys();
    }

    void frame() {
        clock.advance(0.02);
        quietly([&] { game->manageLoop(); });
    }

    // Enter on the title or an ending: a new level is current and drawn.
    void startLevel() {
        pressKey(GLFW_KEY_ENTER);
        frame();
        releaseKey(GLFW_KEY_ENTER);
        frame();
        ASSERT_EQ(game->currentSceneKey, "game");
        frame();
    }

    // The player dies: the ending is current and drawn, the level deleted.
    void loseLevel() {
        static_cast<RK17_Scene*>(game->currentScene)->player->dead = true;
        frame();
        ASSERT_EQ(game->currentSceneKey, "end");
        frame();
    }

    FakeClock clock{100};
    std::unique_ptr<RK17_Game> game;
};

}  // namespace

// Every level and ending gives back what it made: after the first cycle,
// the count of live GL objects of every kind stays where it was.
TEST_F(LevelCycles, GiveBackEveryGlObjectTheyMade) {
    ASSERT_NO_FATAL_FAILURE(startLevel());
    ASSERT_NO_FATAL_FAILURE(loseLevel());
    ASSERT_NO_FATAL_FAILURE(startLevel());
    const std::vector<int> first = liveObjectsOfEachKind();
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(loseLevel());
        ASSERT_NO_FATAL_FAILURE(startLevel());
    }
    const std::vector<int> last = liveObjectsOfEachKind();
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(last[i], first[i]) << kinds[i]->name;
    }
    EXPECT_GT(first[0], 0) << "the count finds the level's programs";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The switch gives up the old context's names without deleting them in the
// new one, where they mean nothing or, once made again, someone else's
// objects: nothing it does raises a GL error. The level holds every kind of
// holder: meshes, textures, programs, frame buffers, render surfaces, an
// enemy made after it was loaded and the physics view.
TEST(LevelFullScreenSwitch, LeavesNoGlErrorBehind) {
    ensureGameResources();
    clearKeys();
    RK17_Game* game = new RK17_Game();
    RK17_Scene* level = nullptr;
    quietly([&] {
        level = new RK17_Scene(game);
        game->scenes.insert({"game", level});
        game->currentScene = level;
        game->currentSceneKey = "game";
        updateAndDrawFrame(level);
        level->monster->spawnTimer = 11;
        pressKey(GLFW_KEY_2);
        releaseKey(GLFW_KEY_2);
        updateAndDrawFrame(level);
    });
    EXPECT_EQ(level->enemies.size(), 1u);
    EXPECT_NE(level->debugDraw, nullptr);
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const char* where : {"in full screen", "in a window again"}) {
        quietly([&] {
            game->toggleFullScreen();
            updateAndDrawFrame(game->currentScene);
        });
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
    }
    EXPECT_FALSE(kel::fullscreen);
    quietly([&] { delete game; });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "deleting the level";
}
