#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Box2DWorld.h"
#include "CollisionCategories.h"
#include "Game.h"
#include "GameTestSupport.h"
#include "Kel.h"
#include "MeshInterface.h"
#include "RK17_ContactListener.h"
#include "RK17_Donut.h"
#include "RK17_EndScene.h"
#include "RK17_Enemy.h"
#include "RK17_Monster.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "SoundManager.h"
#include "Transform.h"

namespace {

using R = RK17_ResourceManager;

// Stands between the world and the level's listener: every contact goes on
// to the real RK17_ContactListener; the fixture pairs that begin are noted.
class Recorder : public b2ContactListener {
public:
    b2ContactListener* real = nullptr;
    std::vector<std::pair<b2Body*, b2Body*>> begun;
    void BeginContact(b2Contact* c) override {
        begun.push_back({c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()});
        real->BeginContact(c);
    }
    void EndContact(b2Contact* c) override { real->EndContact(c); }
    bool began(b2Body* a, b2Body* b) const {
        for (const auto& p : begun) {
            if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) {
                return true;
            }
        }
        return false;
    }
};

// A sound a play started: every play sets its player's volume to
// soundVolume, so with all volumes at 0 and soundVolume at this mark, the
// players at the mark are those played since.
const int playMark = 37;

const struct {
    const char* label;
    SoundManager*& manager;
} effectManagers[] = {
    {"effects", R::effects},
    {"bumper", R::bumperSounds},
    {"hit", R::hitSounds},
    {"push", R::pushSounds},
};

// A new level in a game, its world stepped by hand one frame at a time.
class Contacts : public testing::Test {
protected:
    Game* game = nullptr;
    RK17_Scene* level = nullptr;
    RK17_Player* player = nullptr;
    Recorder recorder;
    std::vector<Box2DMeshEntity*> extras;  // made by a test, deleted before the level

    void SetUp() override {
        ensureGameResources();
        clearKeys();
        game = new Game();
        quietly([&] { level = new RK17_Scene(game); });
        game->scenes.insert({"game", level});
        game->currentSceneKey = "game";
        game->currentScene = level;
        player = level->player;
        recorder.real = level->contactListener;
        level->world->world->SetContactListener(&recorder);
        holdPistons(true);
        for (const auto& m : effectManagers) {
            for (auto& entry : m.manager->sounds) {
                ASSERT_NE(entry.second.player, nullptr) << entry.first;
            }
        }
        kel::step.targetFrameDuration = 1.0 / 60;
        kel::step.deltaTime = 1.0 / 60;
    }

    void TearDown() override {
        for (Box2DMeshEntity* e : extras) {
            e->deleteRecursively();
        }
        level->world->world->SetContactListener(level->contactListener);
        soundVolume = 100;
        quietly([&] { delete game; });
    }

    void holdPistons(bool in) { setPistonLimits(player, 0, in ? 0 : 1.5f); }

    // The core and its satellites at rest on (x, y), as the level places them.
    void putPlayer(float x, float y) { putPlayerAtRest(player, x, y); }

    template <typename T>
    T* add(T* entity, float x, float y) {
        RK17_Scene::place(entity, x, y, 0);
        extras.push_back(entity);
        return entity;
    }

    RK17_Enemy* enemyAt(float x, float y) { return add(new RK17_Enemy(level->world), x, y); }

    // One world step of the level, a second of step time after the last;
    // returns the sounds it played, as "manager/name".
    std::set<std::string> step() {
        kel::step.time += 1;
        recorder.begun.clear();
        for (const auto& m : effectManagers) {
            for (auto& entry : m.manager->sounds) {
                entry.second.player->setVolume(0, 0);
            }
        }
        soundVolume = playMark;
        level->world->update(&kel::step);
        soundVolume = 100;

        std::set<std::string> played;
        for (const auto& m : effectManagers) {
            bool any = false;
            for (auto& entry : m.manager->sounds) {
                unsigned left = 0, right = 0;
                entry.second.player->getVolume(&left, &right);
                if (left == playMark) {
                    played.insert(std::string(m.label) + "/" + entry.first);
                    any = true;
                }
            }
            // The manager's own record of its last play agrees.
            EXPECT_EQ(any, m.manager->lastPlayTime == kel::step.time) << m.label;
        }
        return played;
    }

    // Steps until a contact between the two bodies begins, a few at most;
    // returns what that step played.
    std::set<std::string> stepUntilContact(b2Body* a, b2Body* b) {
        for (int i = 0; i < 5; ++i) {
            std::set<std::string> played = step();
            if (recorder.began(a, b)) {
                return played;
            }
            EXPECT_TRUE(played.empty()) << "played before the contact";
        }
        ADD_FAILURE() << "no contact began";
        return {};
    }

    static bool onlyOneFrom(const std::set<std::string>& played, const std::string& label) {
        return played.size() == 1 && played.begin()->rfind(label + "/", 0) == 0;
    }
};

}  // namespace

// The first three enemy hits each play one random hit sound; the fourth
// kills the player and plays "death". Each enemy lands on the core and the
// four satellites held in on it, and still counts once.
TEST_F(Contacts, ThreeHitsPlayAHitSoundEachTheFourthKillsWithDeath) {
    for (int hit = 1; hit <= 4; ++hit) {
        SCOPED_TRACE(hit);
        putPlayer(25, 45);
        RK17_Enemy* enemy = enemyAt(25, 45);
        std::set<std::string> played = step();
        for (b2Body* b : playerBodies(player)) {
            EXPECT_TRUE(recorder.began(b, enemy->body));
        }
        EXPECT_TRUE(enemy->dead);
        EXPECT_EQ(player->hitCount, hit);
        if (hit < 4) {
            EXPECT_TRUE(onlyOneFrom(played, "hit")) << testing::PrintToString(played);
            EXPECT_FALSE(player->dead);
        } else {
            EXPECT_EQ(played, std::set<std::string>{"effects/death"});
            EXPECT_TRUE(player->dead);
        }
        EXPECT_FALSE(player->won);
        // Gone, as the level's next update would remove it.
        extras.pop_back();
        delete enemy;
    }
}

// An enemy counts once: after it hit the core, its later contacts, here
// with the right satellite sliding out into it, do nothing.
TEST_F(Contacts, AnEnemyCountsOnce) {
    putPlayer(25, 45);
    RK17_Enemy* enemy = enemyAt(26.5f, 45);  // on the core's rim, out of the held-in satellites' reach
    std::set<std::string> played = stepUntilContact(player->body, enemy->body);
    EXPECT_TRUE(onlyOneFrom(played, "hit")) << testing::PrintToString(played);
    EXPECT_TRUE(enemy->dead);
    ASSERT_EQ(player->hitCount, 1);

    putPlayer(25, 45);
    RK17_Scene::place(enemy, 26.5f, 45, 0);
    enemy->body->SetLinearVelocity(b2Vec2(0, 0));
    holdPistons(false);
    bool satelliteTouched = false;
    for (int i = 0; i < 5 && !satelliteTouched; ++i) {
        EXPECT_TRUE(step().empty());
        satelliteTouched = recorder.began(player->things[1]->body, enemy->body);
    }
    EXPECT_TRUE(satelliteTouched);
    EXPECT_EQ(player->hitCount, 1);
    EXPECT_FALSE(player->dead);
}

// A donut touched by the core, or by a satellite alone, is bumped and a
// bumper sound plays.
TEST_F(Contacts, TheCoreOrASatelliteTouchingADonutBumpsIt) {
    const struct {
        const char* toucher;
        float distance;  // between the centres; core radius 1, satellite 0.33, donut 2
        bool pistonsOut;
    } cases[] = {{"core", 2.8f, false}, {"right satellite", 3.4f, true}};
    float y = 35;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toucher);
        y += 10;
        putPlayer(25, y);
        holdPistons(!c.pistonsOut);
        b2Body* toucher = c.pistonsOut ? player->things[1]->body : player->body;
        RK17_Donut* donut = add(new RK17_Donut(level->world), 25 + c.distance, y);
        std::set<std::string> played = stepUntilContact(toucher, donut->body);
        EXPECT_EQ(recorder.began(player->body, donut->body), !c.pistonsOut);
        EXPECT_TRUE(donut->bumped);
        EXPECT_TRUE(onlyOneFrom(played, "bumper")) << testing::PrintToString(played);
        EXPECT_EQ(player->hitCount, 0);
        EXPECT_FALSE(player->dead || player->won);
    }
}

// Touching any of the four walls plays nothing and changes nothing.
TEST_F(Contacts, TouchingAWallPlaysNothing) {
    const struct {
        int child;  // right, left, top, floor: the level's first four children
        float x, y;
    } cases[] = {{0, 49.5f, 45}, {1, 0.5f, 45}, {2, 25, 149.5f}, {3, 25, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        auto* wall = dynamic_cast<Box2DMeshEntity*>(level->children[c.child]);
        ASSERT_NE(wall, nullptr);
        putPlayer(c.x, c.y);
        EXPECT_TRUE(stepUntilContact(player->body, wall->body).empty());
        EXPECT_EQ(player->hitCount, 0);
        EXPECT_FALSE(player->dead || player->won);
    }
}

// Touching the monster wins and plays "win".
TEST_F(Contacts, TouchingTheMonsterWinsAndPlaysWin) {
    putPlayer(25, 72.5f);  // 2.5 below its centre; radii 1 and 1.8
    std::set<std::string> played = stepUntilContact(player->body, level->monster->body);
    EXPECT_EQ(played, std::set<std::string>{"effects/win"});
    EXPECT_TRUE(player->won);
    EXPECT_FALSE(player->dead);
}

// Nothing in the level carries the death category; a fixture that does
// kills at once with "death", whatever the hits so far.
TEST_F(Contacts, TouchingADeathFixtureKillsAndPlaysDeath) {
    putPlayer(25, 45);
    b2BodyDef def;
    def.position.Set(26.5f, 45);
    b2Body* hazard = level->world->world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.filter = categoryFilter(CategoryDeath);
    hazard->CreateFixture(&fixture);

    std::set<std::string> played = stepUntilContact(player->body, hazard);
    EXPECT_EQ(played, std::set<std::string>{"effects/death"});
    EXPECT_TRUE(player->dead);
    EXPECT_FALSE(player->won);
    EXPECT_EQ(player->hitCount, 0);
    level->world->world->DestroyBody(hazard);
}

// The fourth hit and the goal in one step: both flags, both sounds; the
// level's next update puts up the won ending under "end" and asks for it.
TEST_F(Contacts, WonAndDeadInOneStepShowTheWonEnding) {
    player->hitCount = 3;
    putPlayer(25, 72.5f);
    RK17_Enemy* enemy = enemyAt(25, 72.5f);
    std::set<std::string> played = step();
    EXPECT_TRUE(recorder.began(player->body, enemy->body));
    EXPECT_TRUE(recorder.began(player->body, level->monster->body));
    EXPECT_TRUE(player->won);
    EXPECT_TRUE(player->dead);
    EXPECT_EQ(played, (std::set<std::string>{"effects/death", "effects/win"}));

    quietly([&] { level->update(&kel::step); });
    ASSERT_EQ(game->scenes.count("end"), 1u);
    auto* ending = dynamic_cast<RK17_EndScene*>(game->scenes.at("end"));
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(game->switchingScene);
    EXPECT_EQ(game->newSceneKey, "end");
    EXPECT_TRUE(game->deleteOldScene);
    ASSERT_EQ(ending->children.size(), 1u);
    auto* sprite = dynamic_cast<MeshEntity*>(ending->children[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->mesh->textures, std::vector<Texture*>{R::endSplash});
}

// An enemy against a donut or a wall: a contact without the player does
// nothing at all.
TEST_F(Contacts, ContactsWithoutThePlayerDoNothing) {
    RK17_Donut* donut = nullptr;
    for (Entity* child : level->children) {
        auto* d = dynamic_cast<RK17_Donut*>(child);
        if (d != nullptr && d->body->GetPosition().y > 40) {
            donut = d;
            break;
        }
    }
    ASSERT_NE(donut, nullptr);
    auto* leftWall = dynamic_cast<Box2DMeshEntity*>(level->children[1]);
    const b2Vec2 at = donut->body->GetPosition();
    const struct {
        const char* other;
        b2Body* body;
        float x, y;
    } cases[] = {{"donut", donut->body, at.x - 2.3f, at.y}, {"wall", leftWall->body, 0.3f, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        RK17_Enemy* enemy = enemyAt(c.x, c.y);
        EXPECT_TRUE(stepUntilContact(enemy->body, c.body).empty());
        EXPECT_FALSE(enemy->dead);
        EXPECT_FALSE(donut->bumped);
        EXPECT_EQ(player->hitCount, 0);
        EXPECT_FALSE(player->dead || player->won);
    }
}
