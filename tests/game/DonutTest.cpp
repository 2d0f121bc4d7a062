#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "Box2DWorld.h"
#include "Game.h"
#include "GameTestSupport.h"
#include "Kel.h"
#include "MeshLoader.h"
#include "RK17_Donut.h"
#include "RK17_Enemy.h"
#include "RK17_Monster.h"
#include "RK17_Player.h"
#include "RK17_Scene.h"
#include "Scene.h"
#include "Step.h"
#include "Transform.h"
#include "TriMesh.h"

namespace {

float radiusOf(b2Body* body) { return body->GetFixtureList()->GetShape()->m_radius; }

// Sample scales of the bump curve, t seconds after the bump, to the digits
// the curve was drawn up with.
const struct BumpSample {
    double t;
    float scale;
    float within;
} bumpSamples[] = {
    {0, 2.5f, 0.05f},       {0.01, 2.369f, 0.0005f}, {0.05, 1.530f, 0.0005f},  {0.1, 0.625f, 0.0005f},
    {0.2, 0.8125f, 5e-5f},  {0.3, 1.1875f, 5e-5f},   {0.5, 0.9766f, 5e-5f},    {1, 1, 0},
};

}  // namespace

TEST(Donut, BumpScaleGivesTheSampleScales) {
    for (const BumpSample& s : bumpSamples) {
        EXPECT_NEAR(RK17_Donut::bumpScale(static_cast<float>(s.t)), s.scale, s.within) << "t " << s.t;
    }
    EXPECT_EQ(RK17_Donut::bumpScale(0), 2.5f);
    EXPECT_EQ(RK17_Donut::bumpScale(1), 1.0f);
}

// The same samples through update: bumped at a step time such as the clock
// gives, drawn at that time plus t; at one second and later it rests at 1.
// The bump time is kept as a float and t taken in double from it, then
// rounded to float: the scale is exactly the curve's at that t. The fixture
// keeps its size all along.
TEST(Donut, UpdateSwellsTheDrawingOnTheCurveButNotTheFixture) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, -10));
    RK17_Donut* donut = new RK17_Donut(&world);
    const float radius = radiusOf(donut->body);
    EXPECT_GT(radius, 0);
    std::vector<BumpSample> samples(std::begin(bumpSamples), std::end(bumpSamples));
    // At exactly one second the float bump time may leave t a hair below 1.
    samples.back().within = 0.001f;
    samples.push_back({1.5, 1, 0});
    samples.push_back({60, 1, 0});

    Step step;
    double bumpAt = 7.123456789;
    for (const BumpSample& s : samples) {
        SCOPED_TRACE(s.t);
        bumpAt += 3.3;
        step.time = bumpAt;
        donut->bumped = true;
        donut->update(&step);
        EXPECT_FALSE(donut->bumped);
        EXPECT_EQ(donut->bumpTime, static_cast<float>(bumpAt));
        step.time = bumpAt + s.t;
        donut->update(&step);
        const glm::vec3 scale = donut->transform->scaleVector;
        EXPECT_NEAR(scale.x, s.scale, s.within);
        const double d = step.time - static_cast<double>(static_cast<float>(bumpAt));
        EXPECT_EQ(scale.x, RK17_Donut::bumpScale(static_cast<float>(std::min(d, 1.0))));
        EXPECT_EQ(scale.y, scale.x);
        EXPECT_EQ(scale.z, scale.x);
        EXPECT_EQ(radiusOf(donut->body), radius);
        // The bottom swells with it, drawn under the donut's matrix.
        EXPECT_EQ(donut->bottom->transform->scaleVector, glm::vec3(1, 1, 1));
    }
    ASSERT_EQ(donut->children.size(), 1u);
    EXPECT_EQ(donut->children[0], static_cast<NodeChild*>(donut->bottom));
    donut->deleteRecursively();
}

// Each donut starts at a random angle within [0, 6.28] and turns by its own
// random spin, within [-0.1, 0.1], at every update; it stays where it is.
TEST(Donut, TurnsBySpinAtEveryUpdateFromARandomStart) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, -10));
    Step step;
    std::vector<float> spins;
    for (int i = 0; i < 20; ++i) {
        RK17_Donut* donut = new RK17_Donut(&world);
        SCOPED_TRACE(i);
        EXPECT_EQ(donut->body->GetType(), b2_staticBody);
        EXPECT_GE(donut->spin, -0.1f);
        EXPECT_LE(donut->spin, 0.1f);
        spins.push_back(donut->spin);
        float angle = donut->body->GetAngle();
        EXPECT_GE(angle, 0);
        EXPECT_LE(angle, 6.28f);
        for (int u = 0; u < 3; ++u) {
            step.time += 1.0 / 60;
            donut->update(&step);
            EXPECT_EQ(donut->body->GetAngle(), angle + donut->spin);
            angle = donut->body->GetAngle();
        }
        EXPECT_EQ(donut->body->GetPosition(), b2Vec2(0, 0));
        donut->deleteRecursively();
    }
    // Random, not one value: both ways among twenty.
    EXPECT_LT(*std::min_element(spins.begin(), spins.end()), 0);
    EXPECT_GT(*std::max_element(spins.begin(), spins.end()), 0);
}

// The donut and the monster keep the first shader they are given: a second
// one, even one that is not compiled, changes nothing.
TEST(DonutAndMonster, ASecondShaderIsIgnored) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, -10));
    const std::vector<std::function<Box2DMeshEntity*()>> makers = {
        [&] { return new RK17_Donut(&world); },
        [&] { return new RK17_Monster(&world); },
    };
    for (const auto& make : makers) {
        Box2DMeshEntity* entity = make();
        BaseComponentShader* first = compiledShader();
        BaseComponentShader* second = compiledShader();
        BaseComponentShader* uncompiled = new BaseComponentShader(true);
        entity->setShader(first, true);
        EXPECT_EQ(entity->shader, first);
        EXPECT_EQ(first->referenceCount, 1);
        entity->setShader(second, true);
        EXPECT_NO_THROW(entity->setShader(uncompiled, true));
        EXPECT_EQ(entity->shader, first);
        EXPECT_EQ(first->referenceCount, 1);
        EXPECT_EQ(second->referenceCount, 0);
        entity->deleteRecursively();  // releases first, which goes with it
        delete second;
        delete uncompiled;
    }
}

// The monster touches only the player: an enemy flies through it untouched,
// the player bounces off it.
TEST(Monster, EnemiesPassThroughItThePlayerDoesNot) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, 0));
    RK17_Monster* monster = new RK17_Monster(&world);
    const b2Filter& filter = monster->body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x0020);
    EXPECT_EQ(filter.maskBits, 0x0002);

    Step step;
    step.targetFrameDuration = step.deltaTime = 1.0 / 60;
    const struct {
        const char* who;
        bool passes;
    } cases[] = {{"enemy", true}, {"player", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        Box2DMeshEntity* mover;
        std::vector<b2Body*> bodies;
        if (c.passes) {
            mover = new RK17_Enemy(&world);
            bodies = {mover->body};
        } else {
            RK17_Player* player = new RK17_Player(&world);
            setPistonLimits(player, 0, 0);
            mover = player;
            bodies = playerBodies(player);
        }
        for (b2Body* b : bodies) {
            b->SetTransform(b2Vec2(-5, 0), 0);
            b->SetLinearVelocity(b2Vec2(20, 0));
        }
        for (int i = 0; i < 30; ++i) {
            world.update(&step);
        }
        const b2Body* body = mover->body;
        if (c.passes) {
            EXPECT_GT(body->GetPosition().x, 4);
            EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 20);
        } else {
            EXPECT_LT(body->GetPosition().x, -(radiusOf(monster->body) + radiusOf(mover->body)) + 0.05f);
            EXPECT_LT(body->GetLinearVelocity().x, 0);
        }
        delete mover;
    }
    delete monster;
}

// Its two render-time turns stand it up while it is drawn, and only then:
// afterwards its orientation and model matrix are what the level and the
// physics gave it.
TEST(Monster, ItsRenderTimeTurnsAreUndoneAfterTheDraw) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, -10));
    Game game;
    auto scene = std::make_unique<Scene>(&game);
    RK17_Monster* monster = new RK17_Monster(&world);
    monster->setShader(compiledShader(), true);
    monster->transform->rotate(90, 1, 0, 0, OBJECT);  // as the level stands it
    RK17_Scene::place(monster, 25, 75, 1);
    monster->body->SetTransform(monster->body->GetPosition(), 0.7f);  // aimed at the player
    scene->addChild(monster);
    scene->update(&kel::step);

    const glm::quat saved = monster->transform->orientation;
    const glm::mat4 model = monster->transform->getModelMatrix();
    Transform drawn = *monster->transform;
    drawn.rotate(-90, 1, 0, 0, WORLD);
    drawn.rotate(90, 0, 0, 1, WORLD);
    const glm::mat4 drawnModel = drawn.getModelMatrix();
    ASSERT_NE(drawnModel, model);

    scene->render(nullptr, nullptr);
    EXPECT_EQ(monster->transform->modelMatrix, drawnModel);  // the matrix it was drawn with
    EXPECT_EQ(monster->transform->orientation, saved);
    EXPECT_TRUE(monster->transform->orientationDirty);
    EXPECT_TRUE(monster->transform->modelDirty);
    EXPECT_EQ(monster->transform->getModelMatrix(), model);

    scene->removeChild(monster);
    delete monster;
    quietly([&] { scene.reset(); });
}

// An enemy's mesh is "Mushroom" for an even rand() and "ThingGuy" for an odd one.
TEST(Enemy, MeshChosenByTheParityOfRand) {
    ensureGameResources();
    Box2DWorld world(b2Vec2(0, -10));
    TriMesh* even = loadMesh("../assets/Mushroom.kel");
    TriMesh* odd = loadMesh("../assets/ThingGuy.kel");
    ASSERT_FALSE(even->vertices.empty());
    ASSERT_FALSE(odd->vertices.empty());
    ASSERT_NE(even->vertices.size(), odd->vertices.size());

    bool seen[2] = {false, false};
    for (unsigned seed = 1; !(seen[0] && seen[1]) && seed < 100; ++seed) {
        std::srand(seed);
        const int r = std::rand();
        std::srand(seed);
        RK17_Enemy* enemy = new RK17_Enemy(&world);
        seen[r % 2] = true;
        ASSERT_NE(enemy->mesh, nullptr);
        EXPECT_EQ(enemy->mesh->vertices.size(), (r % 2 == 0 ? even : odd)->vertices.size()) << "rand() " << r;
        delete enemy;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    std::srand(1);  // back to the unseeded sequence
    delete even;
    delete odd;
}
