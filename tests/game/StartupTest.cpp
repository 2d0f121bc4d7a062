/*
 * Checks what startup leaves once ensureGameResources has run: the registry's resources and their
 * order, the splash and donut textures uploaded and kept, each sound manager's names and open
 * players, and a new RK17_Game holding only the title scene.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "NodeResource.h"
#include "RK17_Game.h"
#include "RK17_ResourceManager.h"
#include "RK17_StartupScene.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "Texture.h"

// The resources main registers and loads before the game object exists.
TEST(GameStartup, RegistersTheTenResourcesInOrderWithEverySoundOpen) {
    ensureGameResources();
    using R = RK17_ResourceManager;
    // Compared as a whole vector, so an extra, missing or reordered resource fails here.
    const std::vector<NodeResource*> expected = {R::startSplash, R::endSplash, R::endSplashBad, R::music,
                                                 R::pushSounds,  R::effects,   R::bumperSounds, R::hitSounds,
                                                 R::donutTop,    R::donutBot};
    ASSERT_EQ(ResourceManager::resources, expected);

    for (Texture* t : {R::startSplash, R::endSplash, R::endSplashBad, R::donutTop, R::donutBot}) {
        EXPECT_TRUE(t->loaded) << t->src;
        // A nonzero id means the texture reached the GL.
        EXPECT_NE(t->textureId, 0u) << t->src;
        EXPECT_FALSE(t->autoRelease) << t->src;
    }

    // Names in key order, which is the order a random pick counts in.
    const struct {
        SoundManager* manager;
        std::vector<std::string> names;
    } managers[] = {
        {R::music, {"bgm", "bgm2", "bgm3", "bgm4"}},
        {R::pushSounds, {"5", "6", "7"}},
        {R::effects, {"death", "spawn", "start", "win"}},
        {R::bumperSounds, {"bumper1", "bumper2", "bumper3"}},
        {R::hitSounds, {"10", "8", "9"}},
    };
    int open = 0;
    for (const auto& m : managers) {
        std::vector<std::string> names;
        // Keys come in string order, so "10" precedes "8" because '1' sorts before '8'.
        for (auto& entry : m.manager->sounds) {
            names.push_back(entry.first);
            EXPECT_NE(entry.second.player, nullptr) << entry.first;
            // One per open player; the table names 4 + 3 + 4 + 3 + 3 = 17 sounds, so 17 means
            // every one opened.
            open += entry.second.player != nullptr;
        }
        EXPECT_EQ(names, m.names);
        EXPECT_LT(m.manager->throttle, 0);
    }
    EXPECT_EQ(open, 17);
}

TEST(GameStartup, TheTitleIsTheOnlySceneAndCurrentUnderOne) {
    ensureGameResources();
    RK17_Game* game = new RK17_Game();
    ASSERT_EQ(game->scenes.size(), 1u);
    EXPECT_EQ(game->scenes.begin()->first, "1");
    EXPECT_EQ(game->currentSceneKey, "1");
    EXPECT_EQ(game->currentScene, game->scenes.at("1"));
    EXPECT_NE(dynamic_cast<RK17_StartupScene*>(game->currentScene), nullptr);
    EXPECT_FALSE(game->switchingScene);
    // A scene's destructor reports its steps on standard output.
    quietly([&] { delete game; });
}
