#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "Box2DMeshEntity.h"
#include "Box2DWorld.h"
#include "GlTestContext.h"
#include "Step.h"
#include "Transform.h"
#include "TriMesh.h"

namespace {

// A mesh whose box runs from (x0, y0) to (x1, y1) at z 0.
TriMesh* meshSpanning(float x0, float y0, float x1, float y1) {
    TriMesh* mesh = new TriMesh();
    mesh->pushVert(Vertex(x0, y0, 0));
    mesh->pushVert(Vertex(x1, y1, 0));
    mesh->pushVert(Vertex(x0, y1, 0));
    return mesh;
}

class Box2DMeshEntityTest : public ::testing::Test {
protected:
    Box2DWorld world{b2Vec2(0, 0)};
    Step step;

    void SetUp() override { ensureGlContext(); }

    // Frames of 1/60 s, one world step each.
    static void runFrames(Box2DWorld& w, int count) {
        Step frame;
        frame.targetFrameDuration = 1.0 / 60.0;
        frame.deltaTime = 1.0 / 60.0;
        for (int i = 0; i < count; ++i) {
            w.update(&frame);
        }
    }
};

TEST_F(Box2DMeshEntityTest, TakesTheTransformHoldsMeshAndShaderAndMakesNoFixture) {
    TriMesh* mesh = meshSpanning(-1, -1, 1, 1);
    BaseComponentShader* shader = new BaseComponentShader(true);
    Transform* t = new Transform();
    t->translate(4, -2, 3);
    auto entity = std::make_unique<Box2DMeshEntity>(&world, mesh, b2_dynamicBody, true, shader, t);

    EXPECT_EQ(entity->transform, t);
    EXPECT_EQ(entity->mesh, mesh);
    EXPECT_EQ(entity->shader, shader);
    EXPECT_EQ(mesh->referenceCount, 1);
    EXPECT_EQ(shader->referenceCount, 1);
    EXPECT_TRUE(entity->defaultFixture);
    ASSERT_NE(entity->body, nullptr);
    EXPECT_EQ(entity->body->GetPosition(), b2Vec2(4, -2));
    EXPECT_EQ(entity->body->GetFixtureList(), nullptr);
}

// A child that notes where its parent stood when it was updated.
class PoseWitness : public Entity {
public:
    Transform* watched = nullptr;
    std::vector<glm::vec3> seen;
    void update(Step* step) override { seen.push_back(watched->translationVector); }
};

TEST_F(Box2DMeshEntityTest, UpdateCarriesThePoseBeforeUpdatingTheChildren) {
    Box2DMeshEntity entity(&world, meshSpanning(-1, -1, 1, 1), b2_dynamicBody, false, nullptr, new Transform());
    PoseWitness witness;
    witness.watched = entity.transform;
    entity.addChild(&witness);

    entity.body->SetTransform(b2Vec2(7, 8), 0);
    entity.update(&step);

    ASSERT_EQ(witness.seen.size(), 1u);
    EXPECT_EQ(witness.seen[0], glm::vec3(7, 8, 0));
    entity.removeChild(&witness);
}

struct CircleCase {
    const char* name;
    float x0, y0, x1, y1;  // the mesh's box
    glm::vec3 scale;
    b2Vec2 centre;
    float radius;
};

void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class Box2DMeshEntityCircle : public Box2DMeshEntityTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(Box2DMeshEntityCircle, CoversTheBoundingBoxScaledByTheTransform) {
    const CircleCase& c = GetParam();
    Transform* t = new Transform();
    t->translate(10, 20, 0);
    t->scale(c.scale.x, c.scale.y, c.scale.z);
    Box2DMeshEntity entity(&world, meshSpanning(c.x0, c.y0, c.x1, c.y1), b2_dynamicBody, false, nullptr, t);

    b2Fixture* fixture = entity.createCircleFixture();

    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(entity.body->GetFixtureList(), fixture);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    const b2CircleShape* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
    EXPECT_FLOAT_EQ(circle->m_p.x, c.centre.x);
    EXPECT_FLOAT_EQ(circle->m_p.y, c.centre.y);
    EXPECT_FLOAT_EQ(circle->m_radius, c.radius);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_EQ(fixture->GetRestitution(), 0.0f);
    EXPECT_EQ(fixture->GetUserData().pointer, 0u);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Box2DMeshEntityCircle,
    ::testing::Values(CircleCase{"CentredUnitPlane", -1, -1, 1, 1, {3, 3, 1}, {0, 0}, 3},
                      CircleCase{"OffCentreTall", 0, 0, 2, 4, {1, 2, 1}, {1, 4}, 4},
                      // the width decides the extent, the y scale the factor
                      CircleCase{"WideFlattened", 0, 0, 4, 2, {1, 0.5f, 1}, {2, 0.5f}, 1},
                      CircleCase{"XScaleMovesTheCentreOnly", 1, 0, 3, 2, {5, 1, 1}, {10, 1}, 1},
                      // a mirrored y scale mirrors the centre, not the radius
                      CircleCase{"MirroredY", 0, 0, 2, 2, {1, -2, 1}, {1, -2}, 2}),
    [](const ::testing::TestParamInfo<CircleCase>& info) { return info.param.name; });

TEST_F(Box2DMeshEntityTest, CircleCoversTheMeshEntityChildrenToo) {
    Box2DMeshEntity entity(&world, meshSpanning(-1, -1, 1, 1), b2_staticBody, false, nullptr, new Transform());
    MeshEntity child(meshSpanning(0, -3, 5, 0), new Transform(), nullptr);
    entity.addChild(&child);

    const b2CircleShape* circle = static_cast<const b2CircleShape*>(entity.createCircleFixture()->GetShape());
    // merged box: x -1..5, y -3..1
    EXPECT_FLOAT_EQ(circle->m_p.x, 2);
    EXPECT_FLOAT_EQ(circle->m_p.y, -1);
    EXPECT_FLOAT_EQ(circle->m_radius, 3);
    entity.removeChild(&child);
}

// A mesh file that is not there loads as a mesh without vertices, whose box
// is inside out (its extents negative). Its entity still gets a fixture, for
// the callers to set up, but only a point at the body origin: a circle
// sized from that box would be 99999 units across and touch the whole level.
TEST_F(Box2DMeshEntityTest, EmptyMeshGivesAPointAtTheBodyOrigin) {
    Transform* t = new Transform();
    t->translate(10, 20, 0);
    t->scale(3, -2, 1);
    Box2DMeshEntity entity(&world, new TriMesh(), b2_staticBody, false, nullptr, t);
    // Children without vertices leave the box empty.
    MeshEntity child(new TriMesh(), new Transform(), nullptr);
    entity.addChild(&child);

    b2Fixture* fixture = entity.createCircleFixture();

    ASSERT_NE(fixture, nullptr);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    const b2CircleShape* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
    EXPECT_EQ(circle->m_p, b2Vec2(0, 0));
    EXPECT_EQ(circle->m_radius, 0.0f);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    entity.removeChild(&child);
}

// Box2D 2.4 takes a dynamic body's mass from its fixtures' areas, and a point
// has none: the body would neither fall nor answer impulses. It keeps mass 1,
// as a dynamic body without fixtures has, and never turns (no inertia).
TEST_F(Box2DMeshEntityTest, DynamicBodyOnAPointWeighsOneFallsAndRestsOnTheFloor) {
    Box2DWorld falling(b2Vec2(0, -10));
    Transform* floorTransform = new Transform();
    floorTransform->scale(10, 1, 1, false);
    Box2DMeshEntity floor(&falling, nullptr, b2_staticBody, true, nullptr, floorTransform);
    floor.createBoxFixture();  // its top at y 1
    Transform* t = new Transform();
    t->translate(0, 3, 0);
    Box2DMeshEntity point(&falling, new TriMesh(), b2_dynamicBody, false, nullptr, t);
    point.createCircleFixture();

    EXPECT_EQ(point.body->GetMass(), 1.0f);
    EXPECT_EQ(point.body->GetInertia(), 0.0f);
    point.body->ApplyAngularImpulse(5, true);
    EXPECT_EQ(point.body->GetAngularVelocity(), 0.0f);
    point.applyLinearImpulse(2, 0, 0, 3);
    EXPECT_EQ(point.body->GetLinearVelocity(), b2Vec2(2, 0));

    runFrames(falling, 180);
    const b2Vec2 at = point.body->GetPosition();
    ASSERT_TRUE(at.IsValid());
    ASSERT_TRUE(point.body->GetLinearVelocity().IsValid());
    // Resting on the floor's skin, slid along it by the push and the friction.
    EXPECT_NEAR(at.y, 1, 0.02);
    EXPECT_GT(at.x, 0.5f);
    EXPECT_LT(at.x, 6);
}

// The point touches another fixture only when it lies inside it.
TEST_F(Box2DMeshEntityTest, APointTouchesOnlyWhatCoversIt) {
    const struct {
        const char* name;
        b2Vec2 point;
        bool touching;
    } cases[] = {
        {"just beside the circle", {1.95f, 0}, false},
        {"inside the circle", {3, 0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box2DWorld still(b2Vec2(0, 0));
        Transform* t = new Transform();
        t->translate(3, 0, 0);
        Box2DMeshEntity round(&still, meshSpanning(-1, -1, 1, 1), b2_staticBody, false, nullptr, t);
        round.createCircleFixture();
        Transform* pt = new Transform();
        pt->translate(c.point.x, c.point.y, 0);
        Box2DMeshEntity point(&still, new TriMesh(), b2_dynamicBody, false, nullptr, pt);
        point.createCircleFixture();

        runFrames(still, 1);

        bool touching = false;
        for (b2Contact* contact = still.world->GetContactList(); contact != nullptr; contact = contact->GetNext()) {
            touching = touching || contact->IsTouching();
        }
        EXPECT_EQ(touching, c.touching);
    }
}

TEST_F(Box2DMeshEntityTest, LaterScalingLeavesTheCircleAlone) {
    Box2DMeshEntity entity(&world, meshSpanning(-1, -1, 1, 1), b2_dynamicBody, false, nullptr, new Transform());
    const b2CircleShape* circle = static_cast<const b2CircleShape*>(entity.createCircleFixture()->GetShape());
    entity.transform->scale(4, 4, 4);
    EXPECT_FLOAT_EQ(circle->m_radius, 1);
}

// Box2D says goodbye to a body's fixtures while it destroys the body; the
// mesh and shader must still be alive then.
TEST_F(Box2DMeshEntityTest, DestroyingTheEntityRemovesItsBodyBeforeReleasingMeshAndShader) {
    static std::vector<std::string> events;
    events.clear();

    class TrackedMesh : public TriMesh {
    public:
        ~TrackedMesh() override { events.push_back("mesh"); }
    };
    class TrackedShader : public BaseComponentShader {
    public:
        TrackedShader() : BaseComponentShader(true) {}
        ~TrackedShader() override { events.push_back("shader"); }
    };
    class Goodbye : public b2DestructionListener {
    public:
        void SayGoodbye(b2Joint*) override { events.push_back("joint"); }
        void SayGoodbye(b2Fixture*) override { events.push_back("fixture"); }
    } goodbye;
    world.world->SetDestructionListener(&goodbye);

    TrackedMesh* mesh = new TrackedMesh();
    mesh->pushVert(Vertex(-1, -1, 0));
    mesh->pushVert(Vertex(1, 1, 0));
    auto* entity = new Box2DMeshEntity(&world, mesh, b2_dynamicBody, false, new TrackedShader(), new Transform());
    entity->createCircleFixture();
    ASSERT_EQ(world.world->GetBodyCount(), 1);

    delete entity;

    EXPECT_EQ(world.world->GetBodyCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"fixture", "mesh", "shader"}));
    world.world->SetDestructionListener(nullptr);
}

}  // namespace
