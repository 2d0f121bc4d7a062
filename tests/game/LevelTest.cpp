#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "AudioProbe.h"
#include "BaseComponentShader.h"
#include "Box2DDebugDraw.h"
#include "Box2DMeshEntity.h"
#include "Box2DWorld.h"
#include "FollowCamera.h"
#include "GameTestSupport.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "Light.h"
#include "MeshInterface.h"
#include "MousePerspectiveCamera.h"
#include "RK17_Donut.h"
#include "RK17_EndScene.h"
#include "RK17_Enemy.h"
#include "RK17_Game.h"
#include "RK17_Monster.h"
#include "RK17_Player.h"
#include "RK17_ResourceManager.h"
#include "RK17_Scene.h"
#include "ShaderComponentHsv.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StandardFrameBuffer.h"
#include "Transform.h"

namespace {

// Box2D keeps the world's debug draw private and has no getter. Naming a
// private member in an explicit instantiation is allowed, which lets the
// tests read it without touching the library.
template <typename Tag, typename Tag::type member>
struct PrivateMember {
    friend typename Tag::type memberOf(Tag) { return member; }
};
struct WorldDebugDraw {
    using type = b2Draw* b2World::*;
    friend type memberOf(WorldDebugDraw);
};
template struct PrivateMember<WorldDebugDraw, &b2World::m_debugDraw>;

b2Draw* debugDrawOf(b2World* world) { return world->*memberOf(WorldDebugDraw()); }

AudioPlayer* musicPlayer(const char* name) { return RK17_ResourceManager::music->sounds.at(name).player; }

unsigned leftVolume(AudioPlayer* player) {
    unsigned left = 0;
    unsigned right = 0;
    player->getVolume(&left, &right);
    EXPECT_EQ(left, right) << "both channels move together";
    return left;
}

// Whether the mixer has taken anything from the player lately; the
// spectrum is read before the volume, so a silent layer still counts.
bool sounding(AudioPlayer* player) { return !readSpectrum(player).silent(); }

// The mixer runs on SDL's clock: give it a few seconds at most.
bool soundsSoon(AudioPlayer* player) {
    return waitUntil([player] { return sounding(player); }, 3);
}

void tap(Scene* scene, int key) {
    pressKey(key);
    updateFrame(scene);
    releaseKey(key);
    updateFrame(scene);
}

// Brightest channel of each pixel of the window's middle fifth (where the
// follow camera keeps the lit player) and of the whole window, on average.
struct Brightness {
    double middle = 0;
    double whole = 0;
};

Brightness windowBrightness(int width, int height) {
    std::vector<unsigned char> p = readPixels(0, 0, width, height);
    Brightness b;
    long middleCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = &p[(static_cast<size_t>(y) * width + x) * 4];
            const int v = std::max({px[0], px[1], px[2]});
            b.whole += v;
            if (std::abs(x - width / 2) < width / 10 && std::abs(y - height / 2) < height / 10) {
                b.middle += v;
                ++middleCount;
            }
        }
    }
    b.whole /= static_cast<double>(width) * height;
    b.middle /= static_cast<double>(middleCount);
    return b;
}

// A game with its title screen and a level made current under "game", as
// the title's Enter leaves them. Deleting the game deletes both scenes.
class Level : public testing::Test {
protected:
    void SetUp() override {
        ensureGameResources();
        buildLevel();
    }

    void TearDown() override { deleteGame(); }

    // A new game and level in place of the old ones, nothing held.
    void buildLevel() {
        deleteGame();
        game = std::make_unique<RK17_Game>();
        level = new RK17_Scene(game.get());
        game->scenes.insert({"game", level});
        game->currentScene = level;
        game->currentSceneKey = "game";
    }

    void deleteGame() {
        clearKeys();
        quietly([&] { game.reset(); });
        level = nullptr;
    }

    void spawnOne() {
        level->monster->spawnTimer = 11;
        updateFrame(level);
    }

    std::unique_ptr<RK17_Game> game;
    RK17_Scene* level = nullptr;
};

// ---------------------------------------------------------------- construction

TEST_F(Level, ChildrenInTheirOrderAndPlaces) {
    const std::vector<Entity*>& c = level->children;
    ASSERT_EQ(c.size(), 4u + 1 + 1 + 34 + 48 + 1);

    // Right, left, top, floor, all on one mesh, none of them a game entity.
    const struct {
        float x, y, sx, sy;
    } walls[4] = {{53, 75, 3, 81}, {-3, 75, 3, 81}, {25, 153, 31, 3}, {25, -3, 31, 3}};
    MeshInterface* wallMesh = static_cast<MeshEntity*>(c[0])->mesh;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("wall " + std::to_string(i));
        ASSERT_EQ(typeid(*c[i]), typeid(Box2DMeshEntity));
        auto* wall = static_cast<Box2DMeshEntity*>(c[i]);
        EXPECT_EQ(wall->mesh, wallMesh);
        EXPECT_EQ(wall->transform->translationVector, glm::vec3(walls[i].x, walls[i].y, 0));
        EXPECT_EQ(wall->transform->scaleVector, glm::vec3(walls[i].sx, walls[i].sy, 3));
        EXPECT_EQ(wall->body->GetPosition(), b2Vec2(walls[i].x, walls[i].y));
        EXPECT_EQ(wall->body->GetFixtureList()->GetFilterData().categoryBits, 0x0001);
    }

    ASSERT_EQ(typeid(*c[4]), typeid(MeshEntity));
    EXPECT_NE(static_cast<MeshEntity*>(c[4])->mesh, wallMesh);
    EXPECT_EQ(c[4]->transform->translationVector, glm::vec3(25, 75, -0.5f));
    EXPECT_EQ(c[4]->transform->scaleVector, glm::vec3(50, 150, 1));

    EXPECT_EQ(c[5], level->player);
    // The light rides on the player, two units above it.
    ASSERT_EQ(level->lights.size(), 1u);
    EXPECT_EQ(level->lights[0]->parent, level->player);
    EXPECT_EQ(level->lights[0]->transform->translationVector, glm::vec3(0, 0, 2));

    ASSERT_EQ(level->spectrumBars.size(), 34u);
    EXPECT_TRUE(std::equal(level->spectrumBars.begin(), level->spectrumBars.end(), c.begin() + 6));

    for (int i = 40; i < 88; ++i) {
        EXPECT_EQ(typeid(*c[i]), typeid(RK17_Donut)) << i;
    }
    EXPECT_EQ(c[88], level->monster);
    EXPECT_EQ(level->monster->transform->translationVector, glm::vec3(25, 75, 1));
    EXPECT_EQ(level->monster->transform->scaleVector, glm::vec3(2, 2, 2));
}

// 24 rows, A then B, every six units from y 2 to 140, widening upward; rows
// outside the shaft are built like the others.
TEST_F(Level, DonutRows) {
    auto donut = [&](int row, int side) { return static_cast<RK17_Donut*>(level->children[40 + 2 * row + side]); };
    for (int row = 0; row < 24; ++row) {
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(donut(row, side)->transform->translationVector.y, 2 + 6 * row) << row;
            EXPECT_EQ(donut(row, side)->body->GetPosition().y, 2 + 6 * row) << row;
        }
        EXPECT_GT(donut(row, 0)->transform->translationVector.x, 25) << row;
        EXPECT_LT(donut(row, 1)->transform->translationVector.x, 25) << row;
    }
    const struct {
        int y;
        float xA, xB;
    } rows[] = {
        {2, 40.6667f, 9.33333f},   {8, 32.6667f, 17.3333f},    {14, 39.6667f, 10.3333f},
        {20, 31.6667f, 18.3333f},  {26, 38.6667f, 11.3333f},   {62, 50.6667f, -0.666667f},
        {92, 55.6667f, -5.66667f}, {122, 60.6667f, -10.6667f}, {140, 51.6667f, -1.66667f},
    };
    for (const auto& r : rows) {
        int row = (r.y - 2) / 6;
        EXPECT_NEAR(donut(row, 0)->transform->translationVector.x, r.xA, 1e-4) << "y " << r.y;
        EXPECT_NEAR(donut(row, 1)->transform->translationVector.x, r.xB, 1e-4) << "y " << r.y;
        EXPECT_EQ(donut(row, 0)->body->GetPosition().x, donut(row, 0)->transform->translationVector.x);
        EXPECT_EQ(donut(row, 1)->body->GetPosition().x, donut(row, 1)->transform->translationVector.x);
    }
}

TEST_F(Level, FourCamerasTheFollowCameraActive) {
    ASSERT_EQ(level->cameras.size(), 4u);
    const struct {
        Camera* camera;
        float nearClip;
    } cameras[] = {{level->mouseCamera, 0.001f}, {level->debugCamera, 1}, {level->playerCamera, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("camera " + std::to_string(i + 1));
        EXPECT_EQ(level->cameras[i + 1], cameras[i].camera);
        EXPECT_EQ(cameras[i].camera->nearClip, cameras[i].nearClip);
        EXPECT_EQ(cameras[i].camera->farClip, 1000);
    }
    // The scene's own camera comes first and is none of the three.
    EXPECT_EQ(typeid(*level->cameras[0]), typeid(PerspectiveCamera));
    EXPECT_EQ(level->activeCamera, level->playerCamera);
    ASSERT_EQ(level->playerCamera->targets.size(), 1u);
    EXPECT_EQ(level->playerCamera->targets[0].node, level->player);
}

// One mesh for every bar, standing on y 0: opaque red at the foot,
// transparent magenta at the top.
TEST_F(Level, BarsShareOneRedToMagentaMesh) {
    MeshInterface* mesh = level->spectrumBars[0]->mesh;
    ASSERT_EQ(mesh->vertices.size(), 4u);
    int feet = 0;
    for (const Vertex& v : mesh->vertices) {
        SCOPED_TRACE("vertex y " + std::to_string(v.y));
        ASSERT_TRUE(v.y == 0 || v.y == 1);
        feet += v.y == 0;
        EXPECT_EQ(v.red, 1);
        EXPECT_EQ(v.green, 0);
        EXPECT_EQ(v.blue, v.y);
        EXPECT_EQ(v.alpha, 1 - v.y);
    }
    EXPECT_EQ(feet, 2);
    for (int i = 0; i < 34; ++i) {
        MeshEntity* bar = level->spectrumBars[i];
        EXPECT_EQ(bar->mesh, mesh) << i;
        EXPECT_EQ(bar->transform->scaleVector, glm::vec3(1, 1, 1)) << i;
        // Left channel from the left wall in, right channel mirrored.
        const float width = 50.0f / 17 * 0.5f;
        const float x = i < 17 ? (i + 0.5f) * width : 50 - (i - 17 + 0.5f) * width;
        EXPECT_NEAR(bar->transform->translationVector.x, x, 1e-4) << i;
        EXPECT_EQ(bar->transform->translationVector.y, 0) << i;
    }
}

TEST_F(Level, MusicLayersPlaySilentlyAtFullSoundVolume) {
    EXPECT_EQ(soundVolume, 100);
    for (const char* name : {"bgm", "bgm2", "bgm3", "bgm4"}) {
        AudioPlayer* player = musicPlayer(name);
        ASSERT_NE(player, nullptr) << name;
        EXPECT_EQ(leftVolume(player), 0u) << name;
        EXPECT_TRUE(soundsSoon(player)) << name << " does not play";
    }
}

// ---------------------------------------------------------------- update

// The four layers' volumes, frame by frame, as the controls are held and
// let go. Each phase holds its key (or none) for a number of frames; the
// volumes are those at its end.
TEST_F(Level, MusicLayersFollowTheControls) {
    struct Phase {
        int key;  // 0: nothing held
        int frames;
        unsigned bgm, bgm2, bgm3, bgm4;
    };
    const struct {
        const char* name;
        std::vector<Phase> phases;
    } cases[] = {
        {"no key",
         {{0, 1, 1, 0, 0, 1}, {0, 49, 50, 0, 0, 50}, {0, 25, 75, 0, 0, 50}, {0, 40, 75, 0, 0, 50}}},
        {"A",
         {{GLFW_KEY_A, 1, 1, 0, 1, 1},
          {GLFW_KEY_A, 99, 75, 0, 100, 50},
          {GLFW_KEY_A, 10, 75, 0, 100, 50},
          {0, 49, 75, 0, 51, 50},
          {0, 1, 75, 0, 50, 50},
          {0, 30, 75, 0, 50, 50}}},
        {"D",
         {{GLFW_KEY_D, 1, 1, 1, 0, 1},
          {GLFW_KEY_D, 99, 75, 100, 0, 50},
          {GLFW_KEY_D, 10, 75, 100, 0, 50},
          {0, 49, 75, 51, 0, 50},
          {0, 1, 75, 50, 0, 50},
          {0, 30, 75, 50, 0, 50}}},
        {"Space",
         {{GLFW_KEY_SPACE, 1, 1, 0, 0, 1},
          {GLFW_KEY_SPACE, 99, 100, 0, 0, 100},
          {GLFW_KEY_SPACE, 10, 100, 0, 0, 100},
          {0, 25, 75, 0, 0, 75},
          {0, 25, 75, 0, 0, 50},
          {0, 30, 75, 0, 0, 50}}},
    };
    const char* names[4] = {"bgm", "bgm2", "bgm3", "bgm4"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buildLevel();
        int held = 0;
        int frame = 0;
        for (const Phase& phase : c.phases) {
            if (phase.key != held) {
                if (held != 0) {
                    releaseKey(held);
                }
                if (phase.key != 0) {
                    pressKey(phase.key);
                }
                held = phase.key;
            }
            for (int i = 0; i < phase.frames; ++i) {
                unsigned before[4];
                for (int l = 0; l < 4; ++l) {
                    before[l] = leftVolume(musicPlayer(names[l]));
                }
                updateFrame(level);
                ++frame;
                // One step a frame at most, whatever the control.
                for (int l = 0; l < 4; ++l) {
                    int now = static_cast<int>(leftVolume(musicPlayer(names[l])));
                    ASSERT_LE(std::abs(now - static_cast<int>(before[l])), 1) << names[l] << " frame " << frame;
                }
            }
            const unsigned expected[4] = {phase.bgm, phase.bgm2, phase.bgm3, phase.bgm4};
            for (int l = 0; l < 4; ++l) {
                EXPECT_EQ(leftVolume(musicPlayer(names[l])), expected[l]) << names[l] << " after frame " << frame;
            }
        }
    }
}

// W, S, A and D push the core (A and D also spin it), each against the same
// frame with no key held. With the follow camera W points up the shaft;
// with the first-person camera it points where that camera looks.
TEST_F(Level, KeysPushAndSpinThePlayer) {
    struct Motion {
        glm::vec2 velocity;
        float spin;
    };
    auto oneFrame = [this](int key, bool firstPerson, glm::vec2* heading) {
        buildLevel();
        putPlayerAtRest(level->player, 10, 18.75f);
        if (firstPerson) {
            level->activeCamera = level->mouseCamera;
        }
        const glm::vec3 f = level->mouseCamera->forwardVectorRotated;
        *heading = glm::normalize(glm::vec2(f.x, f.y));
        if (key != 0) {
            pressKey(key);
        }
        updateFrame(level);
        clearKeys();
        const b2Body* body = level->player->body;
        return Motion{glm::vec2(body->GetLinearVelocity().x, body->GetLinearVelocity().y), body->GetAngularVelocity()};
    };
    glm::vec2 heading;
    const Motion still = oneFrame(0, false, &heading);

    const struct {
        const char* name;
        int key;
        bool firstPerson;
        glm::vec2 direction;  // of the push; (0, 0): along the first-person camera
        int spin;
    } cases[] = {
        {"W", GLFW_KEY_W, false, {0, 1}, 0},
        {"S", GLFW_KEY_S, false, {0, -1}, 0},
        {"A", GLFW_KEY_A, false, {-1, 0}, 1},
        {"D", GLFW_KEY_D, false, {1, 0}, -1},
        {"W, first person", GLFW_KEY_W, true, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Motion moved = oneFrame(c.key, c.firstPerson, &heading);
        const glm::vec2 push = moved.velocity - still.velocity;
        const glm::vec2 expected = c.firstPerson ? heading : c.direction;
        EXPECT_GT(glm::length(push), 0.01f);
        EXPECT_NEAR(glm::dot(glm::normalize(push), expected), 1.0f, 1e-3f)
            << push.x << ", " << push.y << " against " << expected.x << ", " << expected.y;
        const float spun = moved.spin - still.spin;
        if (c.spin == 0) {
            EXPECT_NEAR(spun, 0.0f, 1e-4f);
        } else {
            EXPECT_GT(spun * c.spin, 0.01f);
        }
    }
}

// Space pressed plays one push sound; held, the pistons may slide out to
// 1.5; let go, they are held in again.
TEST_F(Level, SpaceOpensThePistonsAndPlaysAPushOnce) {
    SoundManager* push = RK17_ResourceManager::pushSounds;
    auto upperLimits = [this]() {
        std::vector<float> limits;
        for (b2PrismaticJoint* joint : level->player->joints) {
            EXPECT_EQ(joint->GetLowerLimit(), 0);
            limits.push_back(joint->GetUpperLimit());
        }
        return limits;
    };
    updateFrame(level);
    EXPECT_EQ(upperLimits(), std::vector<float>(4, 0));

    pressKey(GLFW_KEY_SPACE);
    updateFrame(level);
    const double pressedAt = push->lastPlayTime;
    EXPECT_EQ(pressedAt, kel::step.time);
    EXPECT_EQ(upperLimits(), std::vector<float>(4, 1.5f));
    updateFrames(level, 5);
    EXPECT_EQ(push->lastPlayTime, pressedAt) << "held, it plays no more";
    EXPECT_EQ(upperLimits(), std::vector<float>(4, 1.5f));

    releaseKey(GLFW_KEY_SPACE);
    updateFrame(level);
    EXPECT_EQ(upperLimits(), std::vector<float>(4, 0));
    EXPECT_EQ(push->lastPlayTime, pressedAt);
}

// The arrows move the free camera only; the first-person camera stays over
// the player whatever is held.
TEST_F(Level, ArrowsMoveTheFreeCameraOnly) {
    const struct {
        int key;
        int forward, right;
    } arrows[] = {{GLFW_KEY_UP, 1, 0}, {GLFW_KEY_DOWN, -1, 0}, {GLFW_KEY_LEFT, 0, -1}, {GLFW_KEY_RIGHT, 0, 1}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.key);
        for (Camera* active : {static_cast<Camera*>(level->debugCamera), static_cast<Camera*>(level->mouseCamera),
                               static_cast<Camera*>(level->playerCamera)}) {
            level->activeCamera = active;
            MousePerspectiveCamera* free = level->debugCamera;
            const glm::vec3 from = free->transform->translationVector;
            const glm::vec3 step =
                free->forwardVectorRotated * static_cast<float>(a.forward) + free->rightVectorRotated * static_cast<float>(a.right);
            // Where the player is drawn when the update begins.
            const glm::vec3 p = level->player->getWorldPos();
            const float sz = level->player->transform->scaleVector.z;
            pressKey(a.key);
            updateFrame(level);
            releaseKey(a.key);
            const glm::vec3 moved = free->transform->translationVector - from;
            const glm::vec3 expected = active == free ? step : glm::vec3(0);
            EXPECT_NEAR(glm::length(moved - expected), 0.0f, 1e-5f);

            EXPECT_EQ(level->mouseCamera->transform->translationVector, glm::vec3(p.x, p.y, p.z + 1.25f * sz));
            EXPECT_EQ(level->mouseCamera->lookAtOffset, glm::vec3(0, 0, -0.25f * sz));
        }
    }
}

// Every update turns the monster to face the player.
TEST_F(Level, TheMonsterFacesThePlayer) {
    for (const glm::vec2& at : {glm::vec2(10, 18.75f), glm::vec2(40, 120), glm::vec2(25, 30)}) {
        putPlayerAtRest(level->player, at.x, at.y);
        updateFrame(level);
        const b2Vec2 p = level->player->body->GetPosition();
        const b2Vec2 q = level->monster->body->GetPosition();
        // Aimed before the world step moved the player on by a frame.
        EXPECT_NEAR(level->monster->body->GetAngle(), std::atan2(p.y - q.y, p.x - q.x), 0.01f) << at.x << ", " << at.y;
    }
}

// Playing, the base layer's spectrum shows in the bars (left channel, then
// right), and the same numbers set the light, the colour value, saturation
// and the hue's drift.
TEST_F(Level, TheSpectrumDrivesBarsLightAndColours) {
    AudioPlayer* bgm = musicPlayer("bgm");
    ASSERT_TRUE(soundsSoon(bgm));
    level->player->hitCount = 1;
    int L[17] = {0};
    int R[17] = {0};
    bool heard = false;
    for (int tries = 0; tries < 50 && !heard; ++tries) {
        level->hsvComponent->hue = 0.125f;
        updateFrame(level);
        for (int i = 0; i <= 16; ++i) {
            // A bar is the number over ten tall: the numbers come back whole.
            L[i] = static_cast<int>(std::lround(level->spectrumBars[i]->transform->scaleVector.y * 10));
            R[i] = static_cast<int>(std::lround(level->spectrumBars[17 + i]->transform->scaleVector.y * 10));
        }
        heard = L[1] != 0 && R[1] != 0 && L[4] + R[4] != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(heard) << "the base layer never reached bins 1 and 4";
    for (int i = 0; i < 34; ++i) {
        EXPECT_FLOAT_EQ(level->spectrumBars[i]->transform->scaleVector.x, 50.0f / 17 * 0.5f) << i;
    }
    const Light* light = level->lights[0];
    EXPECT_FLOAT_EQ(light->intensities.x, L[1] / 200.0f + 0.5f);
    EXPECT_FLOAT_EQ(light->intensities.y, L[2] / 200.0f + 0.5f);
    EXPECT_FLOAT_EQ(light->intensities.z, R[1] / 200.0f + 0.5f);
    EXPECT_FLOAT_EQ(light->attenuation, (L[1] / 50000.0f - 0.005f) * 2);
    EXPECT_FLOAT_EQ(level->hsvComponent->value, (L[1] + R[1]) / 100.0f);
    EXPECT_FLOAT_EQ(level->hsvComponent->saturation, (L[16] + R[16]) / 200.0f + 0.25f);
    float hue = 0.125f + (L[4] + R[4]) / 1000.0f;
    if (hue > 1) {
        hue = std::fmod(hue, 1.0f) == 0 ? 1.0f : std::fmod(hue, 1.0f);
    }
    EXPECT_FLOAT_EQ(level->hsvComponent->hue, hue);
}

// The base layer's spectrum drives the light, the colours and the bars;
// stopped, it reads all zero, which leaves each at its base.
TEST_F(Level, SilenceLeavesHalfLightAndFlatBars) {
    AudioPlayer* bgm = musicPlayer("bgm");
    bgm->stop();
    ASSERT_FALSE(sounding(bgm));
    level->player->hitCount = 2;
    level->hsvComponent->hue = 0.25f;
    updateFrame(level);

    const Light* light = level->lights[0];
    EXPECT_EQ(light->intensities, glm::vec3(0.5f, 0.5f, 0.5f));
    // Darker with every hit.
    EXPECT_FLOAT_EQ(light->attenuation, -0.005f * 3);
    EXPECT_EQ(level->hsvComponent->value, 0);
    EXPECT_EQ(level->hsvComponent->saturation, 0.25f);
    EXPECT_EQ(level->hsvComponent->hue, 0.25f);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(level->spectrumBars[i]->transform->scaleVector, glm::vec3(50.0f / 17 * 0.5f, 0, 1)) << i;
    }
}

TEST_F(Level, EnemyComesOneUpdateAfterTheTimerPassesTen) {
    // Off the monster's vertical, so that the push shows apart from gravity.
    putPlayerAtRest(level->player, 10, 18.75f);
    AudioPlayer* spawn = RK17_ResourceManager::effects->sounds.at("spawn").player;
    ASSERT_NE(spawn, nullptr);
    spawn->stop();
    const size_t children = level->children.size();
    const int bodies = level->world->world->GetBodyCount();

    level->monster->spawnTimer = 10;
    updateFrame(level);
    EXPECT_TRUE(level->enemies.empty());
    EXPECT_EQ(level->children.size(), children);
    EXPECT_EQ(level->world->world->GetBodyCount(), bodies);
    EXPECT_FLOAT_EQ(level->monster->spawnTimer, 10 + 1.0f / 60);
    EXPECT_FALSE(sounding(spawn));

    const b2Vec2 p = level->player->body->GetPosition();
    const b2Vec2 q = level->monster->body->GetPosition();
    updateFrame(level);
    ASSERT_EQ(level->enemies.size(), 1u);
    RK17_Enemy* enemy = level->enemies[0];
    EXPECT_EQ(level->children.back(), enemy);
    EXPECT_EQ(level->children.size(), children + 1);
    EXPECT_EQ(level->world->world->GetBodyCount(), bodies + 1);
    EXPECT_EQ(level->monster->spawnTimer, 0);
    EXPECT_EQ(enemy->shader, static_cast<Shader*>(level->shader));
    // Drawn where the monster stands, at its depth; the world step after the
    // scene update has since moved the body on.
    EXPECT_EQ(enemy->transform->translationVector, glm::vec3(25, 75, 1));
    const b2Vec2 v = enemy->body->GetLinearVelocity();
    const b2Vec2 toPlayer = p - q;
    const float cosine = b2Dot(v, toPlayer) / (v.Length() * toPlayer.Length());
    EXPECT_GT(cosine, 0.9999f) << "velocity " << v.x << ", " << v.y;
    EXPECT_GT(v.Length(), 10.0f);
    EXPECT_TRUE(soundsSoon(spawn));
}

// Dead enemies go in the next update, the first one spawned among them; the
// others keep their spawn order, and the dead ones' bodies leave the world.
TEST_F(Level, DeadEnemiesGoTheOthersKeepTheirOrder) {
    for (int i = 0; i < 5; ++i) {
        spawnOne();
    }
    const std::vector<RK17_Enemy*> spawned = level->enemies;
    ASSERT_EQ(spawned.size(), 5u);
    ASSERT_TRUE(std::equal(spawned.begin(), spawned.end(), level->children.end() - 5));
    const int bodies = level->world->world->GetBodyCount();

    for (int i : {0, 2, 3}) {
        spawned[i]->dead = true;
    }
    updateFrame(level);
    const std::vector<RK17_Enemy*> survivors = {spawned[1], spawned[4]};
    EXPECT_EQ(level->enemies, survivors);
    ASSERT_EQ(level->children.size(), 89u + 2);
    EXPECT_TRUE(std::equal(survivors.begin(), survivors.end(), level->children.end() - 2));
    EXPECT_EQ(level->world->world->GetBodyCount(), bodies - 3);
}

TEST_F(Level, OneCyclesTheCamerasBackToTheFollowCamera) {
    Camera* const expected[] = {level->mouseCamera, level->debugCamera, level->playerCamera};
    for (Camera* camera : expected) {
        pressKey(GLFW_KEY_1);
        updateFrame(level);
        EXPECT_EQ(level->activeCamera, camera);
        // Held or let go, it counts once.
        updateFrame(level);
        releaseKey(GLFW_KEY_1);
        updateFrame(level);
        EXPECT_EQ(level->activeCamera, camera);
    }
}

TEST_F(Level, TwoTogglesThePhysicsDebugView) {
    const size_t children = level->children.size();
    b2World* world = level->world->world;

    tap(level, GLFW_KEY_2);
    ASSERT_NE(level->debugDraw, nullptr);
    EXPECT_EQ(level->children.size(), children + 1);
    EXPECT_EQ(level->children.back(), level->debugDraw);
    EXPECT_EQ(debugDrawOf(world), level->debugDraw);
    EXPECT_TRUE(level->debugDraw->drawing);
    EXPECT_EQ(level->debugDraw->GetFlags(), b2Draw::e_shapeBit | b2Draw::e_centerOfMassBit | b2Draw::e_jointBit);
    // Box2D draws through it inside the level's drawing; these draws check
    // only that nothing crashes or, in the sanitized run, reads freed memory.
    updateAndDrawFrame(level);

    tap(level, GLFW_KEY_2);
    EXPECT_EQ(level->debugDraw, nullptr);
    EXPECT_EQ(debugDrawOf(world), nullptr);
    EXPECT_EQ(level->children.size(), children);
    for (Entity* e : level->children) {
        EXPECT_EQ(dynamic_cast<Box2DDebugDraw*>(e), nullptr);
    }
    // Nothing may reach the deleted view any more.
    updateAndDrawFrame(level);
}

// Won is looked at first: a step that sets both ends in the won screen.
TEST_F(Level, TheEndingScreenFollowsThePlayer) {
    const struct {
        bool won, dead;
        Texture* image;
    } cases[] = {
        {true, true, RK17_ResourceManager::endSplash},
        {true, false, RK17_ResourceManager::endSplash},
        {false, true, RK17_ResourceManager::endSplashBad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("won ") + (c.won ? "1" : "0") + " dead " + (c.dead ? "1" : "0"));
        level->player->won = c.won;
        level->player->dead = c.dead;
        updateFrame(level);
        ASSERT_EQ(game->scenes.count("end"), 1u);
        auto* ending = dynamic_cast<RK17_EndScene*>(game->scenes.at("end"));
        ASSERT_NE(ending, nullptr);
        auto* sprite = dynamic_cast<Sprite*>(ending->children.at(0));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->mesh->textures, std::vector<Texture*>{c.image});
        EXPECT_TRUE(game->switchingScene);
        EXPECT_TRUE(game->deleteOldScene);
        EXPECT_EQ(game->newSceneKey, "end");
        quietly([&] {
            delete ending;
            game->scenes.erase("end");
        });
        game->switchingScene = false;
    }
}

// An ending already under "end" stays; the new one is given up (the
// sanitized run would report it lost otherwise), and the switch still goes there.
TEST_F(Level, AnEndingAlreadyThereStays) {
    Scene* earlier = nullptr;
    quietly([&] { earlier = new RK17_EndScene(game.get(), false); });
    game->scenes.insert({"end", earlier});
    level->player->won = true;
    updateFrame(level);
    EXPECT_EQ(game->scenes.at("end"), earlier);
    EXPECT_TRUE(game->switchingScene);
    EXPECT_EQ(game->newSceneKey, "end");
    quietly([&] {
        delete earlier;
        game->scenes.erase("end");
    });
    game->switchingScene = false;
}

// Full screen and back: each switch makes a new window with a context of its
// own, and the level is loaded again into it. The screen pass must follow
// the viewport before its next draw, or the level lands in a corner of the
// window, or nowhere.
TEST_F(Level, FullScreenAndBackKeepTheLevelLitOnTheWindow) {
    for (int toggle = 1; toggle <= 2; ++toggle) {
        SCOPED_TRACE("toggle " + std::to_string(toggle));
        updateAndDrawFrame(level);
        GLFWwindow* old = kel::window;
        const int oldWidth = level->screenFBO->width;
        pressKey(GLFW_KEY_F11);
        updateFrame(level);
        releaseKey(GLFW_KEY_F11);
        updateFrame(level);
        ASSERT_NE(kel::window, old);
        EXPECT_EQ(kel::fullscreen, toggle == 1);
        int width = 0;
        int height = 0;
        glfwGetWindowSize(kel::window, &width, &height);
        EXPECT_EQ(game->viewPortWidth, width);
        EXPECT_EQ(game->viewPortHeight, height);
        // Under this screen full screen is the window's own size; the way
        // back halves it.
        EXPECT_EQ(width, toggle == 1 ? oldWidth : oldWidth / 2);
        EXPECT_EQ(level->screenFBO->width, oldWidth) << "resized before the draw";
        // The unload runs in the new context, where the old names mean
        // nothing: GL reports their deletion and ignores it.
        while (glGetError() != GL_NO_ERROR) {
        }

        // The colours' value follows the base layer's bass and falls to 0
        // between beats, which would black out the frame at such a moment.
        level->hsvComponent->setValue(1);
        game->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(level->screenFBO->width, width);
        EXPECT_EQ(level->screenFBO->height, height);
        EXPECT_TRUE(glIsFramebuffer(level->screenFBO->frameBufferId));
        const Brightness b = windowBrightness(width, height);
        EXPECT_GT(b.middle, 8) << "the player's light is out";
        EXPECT_GT(b.middle, 1.3 * b.whole) << "the lit player is not in the middle of the window";
    }
}

}  // namespace
