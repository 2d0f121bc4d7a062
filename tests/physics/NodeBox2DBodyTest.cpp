/*
 * Tests the binding between a Box2D body and a Transform: where the body is created, its removal
 * on destruction, how each update copies the body's position and angle back into the transform,
 * velocity limits, impulses and box fixtures sized from the transform's scale. The tests build
 * nodes with bind on one shared zero-gravity world, and all of them drive one Transform owned by
 * the fixture. No test steps that world, so a test sets the body's state directly with
 * SetTransform or SetLinearVelocity, calls update once and then reads the transform. Nodes made by
 * bind must be destroyed before the fixture's Transform; the test's unique_ptr ensures this.
 */
#include <cmath>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "Box2DWorld.h"
#include "NodeBox2DBody.h"
#include "Step.h"
#include "Transform.h"

namespace {

// The smallest owner of a binding: it hands the binding its Transform.
class BoundNode : public NodeBox2DBody {
public:
    BoundNode(Box2DWorld* world, b2BodyType type, Transform* t) : NodeBox2DBody(world, type, false, t) {
        transform = t;
    }
};

// A turn about z by a radians, as the binding composes it.
glm::quat turn(float a) { return glm::quat(std::cos(a / 2), 0, 0, std::sin(a / 2)); }

// Compares component by component, so q and -q, which are the same rotation, do not match; the
// expected quaternion must have the sign the binding produces.
void expectQuatNear(const glm::quat& actual, const glm::quat& expected, float tolerance) {
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world has zero gravity, so only the values a test writes move a body; every node made in one
// test shares the same transform.
class NodeBox2DBodyTest : public ::testing::Test {
protected:
    Box2DWorld world{b2Vec2(0, 0)};
    Transform transform;
    Step step;

    // Each call adds one more body to the world, which is why the destroy test can count them.
    std::unique_ptr<BoundNode> bind(b2BodyType type) {
        return std::make_unique<BoundNode>(&world, type, &transform);
    }
};

// The z of 7 and the 90 degree turn about z are both dropped: the body starts at (3, -4) with
// angle 0.
TEST_F(NodeBox2DBodyTest, CreatesItsBodyAtTheTransformsXAndYOnly) {
    transform.translate(3, -4, 7);
    transform.rotate(90, 0, 0, 1, OBJECT);
    auto node = bind(b2_dynamicBody);

    ASSERT_NE(node->body, nullptr);
    EXPECT_EQ(world.world->GetBodyCount(), 1);
    EXPECT_EQ(node->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(node->bodyDef.type, b2_dynamicBody);
    EXPECT_EQ(node->body->GetPosition(), b2Vec2(3, -4));
    EXPECT_EQ(node->body->GetAngle(), 0.0f);
    // A fresh body has no user data and no fixtures; shape and mass come only from a later
    // createBoxFixture.
    EXPECT_EQ(node->body->GetUserData().pointer, 0u);
    EXPECT_EQ(node->body->GetFixtureList(), nullptr);
}

TEST_F(NodeBox2DBodyTest, DestroyingTheBindingRemovesItsBodyFromTheWorld) {
    auto kept = bind(b2_staticBody);
    auto dropped = bind(b2_dynamicBody);
    ASSERT_EQ(world.world->GetBodyCount(), 2);
    // Destroying one binding must remove just its own body, so the world's list is left with the
    // kept body alone.
    dropped.reset();
    EXPECT_EQ(world.world->GetBodyCount(), 1);
    EXPECT_EQ(world.world->GetBodyList(), kept->body);
}

TEST_F(NodeBox2DBodyTest, UpdateCopiesPositionAndAngleOfAnAwakeBodyKeepingZ) {
    transform.translate(1, 1, 5);
    auto node = bind(b2_dynamicBody);
    transform.getModelMatrix();  // clean the caches so the update must mark them

    node->body->SetTransform(b2Vec2(2, -3), 0.5f);
    node->update(&step);

    // x and y come from the body while z keeps the 5 set before binding.
    EXPECT_EQ(transform.translationVector, glm::vec3(2, -3, 5));
    expectQuatNear(transform.orientation, turn(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(node->prevAngle, 0.5f);
    // Reading the model matrix again proves that update marked the caches dirty: the origin lands
    // at (2, -3) and the x axis turns to (cos 0.5, sin 0.5).
    glm::vec4 origin = transform.getModelMatrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(origin.x, 2, 1e-6);
    EXPECT_NEAR(origin.y, -3, 1e-6);
    glm::vec4 xAxis = transform.getModelMatrix() * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(xAxis.x, std::cos(0.5f), 1e-6);
    EXPECT_NEAR(xAxis.y, std::sin(0.5f), 1e-6);
}

TEST_F(NodeBox2DBodyTest, SleepingDynamicBodyLeavesTheNodeAlone) {
    auto node = bind(b2_dynamicBody);
    // A limit is set so the final checks also cover the clamp: a sleeping body keeps zero
    // velocity, stays asleep and leaves prevAngle at 0.
    node->maxVelocityX = 1;
    node->body->SetTransform(b2Vec2(4, 4), 1.0f);
    node->body->SetAwake(false);
    transform.translate(9, 9, 0, false);

    node->update(&step);

    EXPECT_EQ(transform.translationVector, glm::vec3(9, 9, 0));
    EXPECT_EQ(transform.orientation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(node->prevAngle, 0.0f);
    EXPECT_FALSE(node->body->IsAwake());
    EXPECT_EQ(node->body->GetLinearVelocity(), b2Vec2(0, 0));
}

// Box2D never reports a static body awake; the level still moves and turns
// its static bodies with SetTransform and expects the nodes to follow.
TEST_F(NodeBox2DBodyTest, StaticBodyMovedAndTurnedWithSetTransformCarriesItsNode) {
    auto node = bind(b2_staticBody);
    // A precondition of the test: the static body reports itself asleep, yet the update below must
    // still copy its pose.
    ASSERT_FALSE(node->body->IsAwake());

    node->body->SetTransform(b2Vec2(-6, 8), 1.0f);
    node->update(&step);
    EXPECT_EQ(transform.translationVector, glm::vec3(-6, 8, 0));
    expectQuatNear(transform.orientation, turn(1.0f), 1e-6f);

    // Only the angle changes, and the orientation ends at turn(0.25) rather than adding to the
    // earlier turn of 1.
    node->body->SetTransform(b2Vec2(-6, 8), 0.25f);
    node->update(&step);
    expectQuatNear(transform.orientation, turn(0.25f), 1e-6f);
}

// Each turn below the threshold is held back, not lost: the second one
// brings the difference past it and the whole sum is applied.
TEST_F(NodeBox2DBodyTest, SmallTurnsAddUpUntilTheyPassTheThreshold) {
    // Both directions are checked, each with a reset transform and a new node that goes out of
    // scope at the end of the iteration.
    for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        transform.reset();
        auto node = bind(b2_dynamicBody);

        // A difference of 0.00003 rad from prevAngle 0 is below the threshold, so neither the
        // orientation nor prevAngle moves.
        node->body->SetTransform(b2Vec2(0, 0), sign * 0.00003f);
        node->update(&step);
        EXPECT_EQ(transform.orientation, glm::quat(1, 0, 0, 0));
        EXPECT_EQ(node->prevAngle, 0.0f);

        // Now the difference from prevAngle 0 is 0.00006, which passes the threshold, so the whole
        // 0.00006 turn is applied; the quaternion's z is sin of half of it, sin(0.00003).
        node->body->SetTransform(b2Vec2(0, 0), sign * 0.00006f);
        node->update(&step);
        EXPECT_NEAR(transform.orientation.z, std::sin(sign * 0.00003f), 1e-9);
        EXPECT_FLOAT_EQ(node->prevAngle, sign * 0.00006f);
    }
}

TEST_F(NodeBox2DBodyTest, OrientationHeldBeforeTheFirstTurnStaysAsAnOffset) {
    transform.rotate(90, 1, 0, 0, OBJECT);
    glm::quat offset = transform.orientation;
    auto node = bind(b2_dynamicBody);

    node->body->SetTransform(b2Vec2(0, 0), 0.7f);
    node->update(&step);
    // The body's turn is multiplied on the right of the existing orientation, so the earlier 90
    // degree turn about x stays as an offset in object space.
    expectQuatNear(transform.orientation, offset * turn(0.7f), 1e-6f);
}

struct ClampCase {
    float maxX, maxY;
    b2Vec2 in, out;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << "limits (" << c.maxX << ", " << c.maxY << "), velocity (" << c.in.x << ", " << c.in.y << ")";
}

class NodeBox2DBodyClamp : public NodeBox2DBodyTest, public ::testing::WithParamInterface<ClampCase> {};

// Each component is limited on its own, and a component within its limit passes through unchanged.
TEST_P(NodeBox2DBodyClamp, LimitsEachVelocityComponentKeepingItsSign) {
    const ClampCase& c = GetParam();
    auto node = bind(b2_dynamicBody);
    node->maxVelocityX = c.maxX;
    node->maxVelocityY = c.maxY;
    node->body->SetLinearVelocity(c.in);

    node->update(&step);

    EXPECT_EQ(node->body->GetLinearVelocity(), c.out);
}

// A limit of -1 leaves its component free; a limit of 0 stops the component; a speed exactly at
// the limit is kept.
INSTANTIATE_TEST_SUITE_P(Limits, NodeBox2DBodyClamp,
                         ::testing::Values(ClampCase{5, 5, {-7, -9}, {-5, -5}},  //
                                           ClampCase{5, 5, {7, 9}, {5, 5}},      //
                                           ClampCase{5, 5, {3, 4}, {3, 4}},      //
                                           ClampCase{5, 5, {5, -5}, {5, -5}},    // at the limit
                                           ClampCase{-1, -1, {100, -200}, {100, -200}},
                                           ClampCase{5, -1, {-7, -200}, {-5, -200}},
                                           ClampCase{-1, 5, {-200, 7}, {-200, 5}},
                                           ClampCase{0, 0, {-3, 2}, {0, 0}},
                                           // a negative limit other than -1 still limits the size only
                                           ClampCase{-5, -2, {7, -9}, {5, -2}}));

TEST_F(NodeBox2DBodyTest, LinearImpulseWakesAndPushesDynamicBodiesOnly) {
    transform.scale(0.5f, 0.5f, 1);  // a 1 x 1 box of density 1: mass 1
    auto dynamic = bind(b2_dynamicBody);
    dynamic->createBoxFixture();
    // The body is put to sleep first, so the test shows that the impulse wakes it.
    dynamic->body->SetAwake(false);
    dynamic->applyLinearImpulse(2, -3, 0, 0);
    EXPECT_TRUE(dynamic->body->IsAwake());
    // With mass 1, the velocity change equals the impulse.
    EXPECT_EQ(dynamic->body->GetLinearVelocity(), b2Vec2(2, -3));

    // A static body ignores the impulse and keeps zero velocity.
    auto fixed = bind(b2_staticBody);
    fixed->createBoxFixture();
    fixed->applyLinearImpulse(2, -3, 0, 0);
    EXPECT_EQ(fixed->body->GetLinearVelocity(), b2Vec2(0, 0));
}

// Until a fixture with density arrives, a dynamic body weighs 1: it falls and
// answers impulses; a static body stays massless.
TEST_F(NodeBox2DBodyTest, DynamicBodyWithoutFixturesHasMassOne) {
    // This world has gravity so that one step can show the fixtureless body falling.
    Box2DWorld falling(b2Vec2(0, -10));
    BoundNode node(&falling, b2_dynamicBody, &transform);
    EXPECT_EQ(node.body->GetMass(), 1.0f);
    node.applyLinearImpulse(3, 0, 0, 0);
    EXPECT_EQ(node.body->GetLinearVelocity(), b2Vec2(3, 0));

    Step s;
    s.targetFrameDuration = 1.0 / 60.0;
    s.deltaTime = 1.0 / 60.0;
    // One step of 1/60 s under gravity of -10 takes y below 0.
    falling.update(&s);
    EXPECT_LT(node.body->GetPosition().y, 0.0f);

    BoundNode fixed(&falling, b2_staticBody, &transform);
    // Unlike a dynamic body, a static body without fixtures has mass 0.
    EXPECT_EQ(fixed.body->GetMass(), 0.0f);
}

TEST_F(NodeBox2DBodyTest, BindingWithoutABodyIgnoresImpulsesAndUpdates) {
    auto node = bind(b2_dynamicBody);
    node->body = nullptr;  // the world still frees the body
    // The transform is set before the calls; it must come through unchanged, which shows that
    // update wrote nothing.
    transform.translate(1, 2, 3, false);
    node->applyLinearImpulse(2, -3, 0, 0);
    node->update(&step);
    EXPECT_EQ(transform.translationVector, glm::vec3(1, 2, 3));
}

struct BoxCase {
    const char* name;
    b2BodyType type;
    glm::vec3 scale;
    float halfWidth, halfHeight, density, friction;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class NodeBox2DBodyBox : public NodeBox2DBodyTest, public ::testing::WithParamInterface<BoxCase> {};

// The box's half extents are the absolute x and y scales: a mirrored -2 gives a half width of 2,
// -0.5 gives 0.5, and the z scale plays no part. The translation of (10, 20) only moves the body,
// so the polygon stays centred on its origin.
TEST_P(NodeBox2DBodyBox, CoversThePlaneDrawnWithTheTransformsScale) {
    const BoxCase& c = GetParam();
    transform.translate(10, 20, 0);
    transform.scale(c.scale.x, c.scale.y, c.scale.z);
    auto node = bind(c.type);

    b2Fixture* fixture = node->createBoxFixture();

    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(node->body->GetFixtureList(), fixture);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    const b2PolygonShape* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(shape->m_count, 4);
    const b2Vec2 corners[4] = {{-c.halfWidth, -c.halfHeight},
                               {c.halfWidth, -c.halfHeight},
                               {c.halfWidth, c.halfHeight},
                               {-c.halfWidth, c.halfHeight}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shape->m_vertices[i], corners[i]) << "corner " << i;
    }
    EXPECT_EQ(shape->m_centroid, b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction);
    EXPECT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_EQ(fixture->GetUserData().pointer, 1u);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
}

// A static body gets density 0 and friction 0.2; dynamic and kinematic bodies get density 1 and
// friction 0.8.
INSTANTIATE_TEST_SUITE_P(
    Bodies, NodeBox2DBodyBox,
    ::testing::Values(BoxCase{"DynamicMirrored", b2_dynamicBody, {-2, 3, 1}, 2, 3, 1.0f, 0.8f},
                      BoxCase{"StaticWall", b2_staticBody, {25, 1, 1}, 25, 1, 0.0f, 0.2f},
                      BoxCase{"Kinematic", b2_kinematicBody, {1, -0.5f, 4}, 1, 0.5f, 1.0f, 0.8f}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST_F(NodeBox2DBodyTest, BoxFixtureGivesADynamicBodyTheMassOfItsArea) {
    transform.scale(2, 3, 1);
    auto node = bind(b2_dynamicBody);
    node->createBoxFixture();
    // A scale of (2, 3) gives a 4 x 6 box; at density 1 that is a mass of 24.
    EXPECT_FLOAT_EQ(node->body->GetMass(), 4 * 6 * 1.0f);
}

}  // namespace
