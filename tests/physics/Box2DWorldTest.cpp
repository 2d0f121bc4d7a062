#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Box2DWorld.h"
#include "Step.h"

namespace {

Step frame(double deltaTime) {
    Step s;
    s.targetFrameDuration = 1.0 / 60.0;
    s.deltaTime = deltaTime;
    return s;
}

// Where a free body falling from rest ends after Box2D's semi-implicit Euler
// steps of the given lengths: velocity first, then position.
b2Vec2 fallAfter(const std::vector<float>& steps, float g) {
    float v = 0;
    float y = 0;
    for (float h : steps) {
        v += h * g;
        y += h * v;
    }
    return b2Vec2(v, y);
}

struct WorldStepCase {
    const char* name;
    double deltaTime;
    std::vector<float> steps;
};

void PrintTo(const WorldStepCase& c, std::ostream* os) { *os << "deltaTime " << c.deltaTime; }

class Box2DWorldStep : public ::testing::TestWithParam<WorldStepCase> {};

// The split of one update into Box2D steps shows in where a falling body ends:
// two steps of h1 and h2 leave it at a different height than one of h1 + h2.
TEST_P(Box2DWorldStep, SplitsTheElapsedTimeIntoStepsAndEmptiesTheAccumulator) {
    const WorldStepCase& c = GetParam();
    Box2DWorld world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.world->CreateBody(&def);
    b2CircleShape ball;  // a body without fixtures has no mass and does not fall
    ball.m_radius = 0.5f;
    body->CreateFixture(&ball, 1.0f);

    Step s = frame(c.deltaTime);
    world.update(&s);

    b2Vec2 expected = fallAfter(c.steps, -10);
    EXPECT_NEAR(body->GetLinearVelocity().y, expected.x, 1e-6);
    EXPECT_NEAR(body->GetPosition().y, expected.y, 1e-7);
    EXPECT_EQ(world.accumulator, 0.0f);
}

const float target = static_cast<float>(1.0 / 60.0);

INSTANTIATE_TEST_SUITE_P(
    Elapsed, Box2DWorldStep,
    ::testing::Values(
        WorldStepCase{"OneFrame", 1.0 / 60.0, {target}},
        WorldStepCase{"ShortFrame", 0.01, {0.01f}},
        WorldStepCase{"JustUnderTwoFrames", 0.033, {0.033f}},
        WorldStepCase{"Backlog004", 0.04, {target, static_cast<float>(0.04f - 1.0 / 60.0)}},
        WorldStepCase{"Backlog006", 0.06,
                      {target, target, static_cast<float>(static_cast<float>(0.06f - 1.0 / 60.0) - 1.0 / 60.0)}},
        WorldStepCase{"NoTime", 0.0, {}}),
    [](const ::testing::TestParamInfo<WorldStepCase>& info) { return info.param.name; });

TEST(Box2DWorld, StartsWithItsGravityAndIterations) {
    Box2DWorld world(b2Vec2(0, -10));
    EXPECT_EQ(world.world->GetGravity(), b2Vec2(0, -10));
    EXPECT_EQ(world.velocityIterations, 6);
    EXPECT_EQ(world.positionIterations, 2);
    EXPECT_EQ(world.accumulator, 0.0f);
}

}  // namespace
