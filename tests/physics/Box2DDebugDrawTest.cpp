/*
 * Tests the Box2D debug drawer, which draws each Box2D shape by moving one of four prebuilt line
 * sprites. The constructor is expected to build those sprites around one shared texture shader;
 * the mesh tests check their unit shapes. The draw-call tests check only where each call puts its
 * sprite's Transform, reading that back through the model matrix. The pixel fixture then builds a
 * small world, lets Box2D call the drawer under a real GL context with a 20-pixels-per-unit
 * projection, and reads the colours back.
 */
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "Box2DDebugDraw.h"
#include "Box2DWorld.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "MatrixStack.h"
#include "MeshInterface.h"
#include "RenderOptions.h"
#include "ShaderComponentTexture.h"
#include "Sprite.h"
#include "Transform.h"

namespace {

// Where the sprite's Transform takes a point of its unit shape.
b2Vec2 placed(Sprite* sprite, float x, float y) {
    // w = 1 so the translation applies; z is dropped. With scale (4, 2) and translation (-2, -1),
    // the unit point (1, 0) lands on (2, -1).
    glm::vec4 p = sprite->transform->getModelMatrix() * glm::vec4(x, y, 0, 1);
    return b2Vec2(p.x, p.y);
}

void expectNear(b2Vec2 actual, b2Vec2 expected) {
    // Each axis reports the other coordinate, so a failure shows the whole point.
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << "y " << actual.y;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << "x " << actual.x;
}

class Box2DDebugDrawTest : public ::testing::Test {
protected:
    // Declared before debugDraw, so it is destroyed after it, and the drawer's pointer to it stays
    // valid for the drawer's whole life.
    Box2DWorld world{b2Vec2(0, -10)};
    std::unique_ptr<Box2DDebugDraw> debugDraw;

    void SetUp() override {
        // The GL context must exist before the constructor, which compiles the shader and uploads
        // the sprite meshes.
        ensureGlContext();
        debugDraw = std::make_unique<Box2DDebugDraw>(&world);
    }
};

TEST_F(Box2DDebugDrawTest, BuildsFourLineSpritesSharingOneOwnedTextureShader) {
    BaseComponentShader* shader = debugDraw->shader;
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(shader->autoRelease);
    EXPECT_TRUE(shader->isCompiled);
    ASSERT_EQ(shader->components.size(), 1u);
    EXPECT_NE(dynamic_cast<ShaderComponentTexture*>(shader->components[0]), nullptr);
    // One reference per sprite.
    EXPECT_EQ(shader->referenceCount, 4);
    for (Sprite* s : {debugDraw->segmentSprite, debugDraw->transformSprite, debugDraw->circleSprite,
                      debugDraw->polygonSprite}) {
        EXPECT_EQ(s->shader, shader);
        EXPECT_TRUE(s->loaded);
        EXPECT_FALSE(s->mesh->dirty) << "uploaded when the shader was set";
    }
    EXPECT_TRUE(debugDraw->children.empty());
    EXPECT_FALSE(debugDraw->drawing);
    // With no flags, Box2D asks for nothing until flags are appended, as the pixel fixture does.
    EXPECT_EQ(debugDraw->GetFlags(), 0u);
    EXPECT_EQ(debugDraw->world, &world);
}

struct SpriteShape {
    const char* name;
    // A pointer to member, so one table of cases can pick any of the drawer's sprites; applied
    // with .* in the test.
    Sprite* Box2DDebugDraw::*sprite;
    GLenum mode;
    std::vector<b2Vec2> points;
    std::vector<GLuint> indices;
    std::vector<glm::vec4> colours;  // one per point
};

// Lets gtest print the case by its name instead of its bytes.
void PrintTo(const SpriteShape& s, std::ostream* os) { *os << s.name; }

// Inherits the fixture's SetUp, so each parameter gets a fresh world and drawer.
class Box2DDebugDrawShapes : public Box2DDebugDrawTest, public ::testing::WithParamInterface<SpriteShape> {};

TEST_P(Box2DDebugDrawShapes, SpriteMeshHoldsItsLineShape) {
    const SpriteShape& c = GetParam();
    MeshInterface* mesh = ((*debugDraw).*(c.sprite))->mesh;
    EXPECT_EQ(mesh->polygonalDrawMode, c.mode);
    EXPECT_EQ(mesh->indices, c.indices);
    ASSERT_EQ(mesh->vertices.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
        const Vertex& v = mesh->vertices[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(v.x, c.points[i].x);
        EXPECT_EQ(v.y, c.points[i].y);
        // Every line vertex sits at z 0.0001, not 0.
        EXPECT_EQ(v.z, 0.0001f);
        EXPECT_EQ(glm::vec4(v.red, v.green, v.blue, v.alpha), c.colours[i]);
        EXPECT_EQ(glm::vec3(v.nx, v.ny, v.nz), glm::vec3(0));
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
}

// Red and green carry 255 rather than 1; in the pixel tests they read back as 255, the most a
// channel holds. Mauve reads back as 0.8 × 255 = 204, 0.5 × 255 = 127.5, about 128, and 0.6 × 255
// = 153.
const glm::vec4 blue(0, 0, 1, 1), red(255, 0, 0, 1), green(0, 255, 0, 1), mauve(0.8f, 0.5f, 0.6f, 1);

// The name function gives instances such as
// Sprites/Box2DDebugDrawShapes.SpriteMeshHoldsItsLineShape/Segment.
INSTANTIATE_TEST_SUITE_P(
    Sprites, Box2DDebugDrawShapes,
    ::testing::Values(
        SpriteShape{"Segment", &Box2DDebugDraw::segmentSprite, GL_LINES, {{0, 0}, {1, 0}}, {0, 1}, {blue, blue}},
        SpriteShape{"Axes",
                    &Box2DDebugDraw::transformSprite,
                    GL_LINES,
                    {{0, 0}, {1, 0}, {0, 0}, {0, 1}},
                    {0, 1, 2, 3},
                    {red, red, green, green}},
        SpriteShape{"Square",
                    &Box2DDebugDraw::polygonSprite,
                    GL_LINE_LOOP,
                    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                    {0, 1, 2, 3, 0},
                    {mauve, mauve, mauve, mauve}}),
    [](const ::testing::TestParamInfo<SpriteShape>& info) { return info.param.name; });

// The circle is checked apart from the others because its points are computed.
TEST_F(Box2DDebugDrawTest, CircleSpriteIsSixteenPointsOnTheUnitCircleClosingOnItself) {
    MeshInterface* mesh = debugDraw->circleSprite->mesh;
    EXPECT_EQ(mesh->polygonalDrawMode, static_cast<GLenum>(GL_LINE_LOOP));
    ASSERT_EQ(mesh->vertices.size(), 16u);
    ASSERT_EQ(mesh->indices.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Vertex& v = mesh->vertices[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(mesh->indices[i], static_cast<GLuint>(i));
        EXPECT_NEAR(std::hypot(v.x, v.y), 1.0, 1e-6);
        EXPECT_EQ(glm::vec4(v.red, v.green, v.blue, v.alpha), glm::vec4(0, 1, 1, 1));
    }
    // Point 0 sits at angle 0, and each step adds 2π/15, about 0.4189 rad.
    EXPECT_EQ(mesh->vertices[0].x, 1.0f);
    EXPECT_EQ(mesh->vertices[0].y, 0.0f);
    // a full turn in 15 steps: the last point is back on the first
    EXPECT_NEAR(mesh->vertices[15].x, 1.0, 1e-5);
    EXPECT_NEAR(mesh->vertices[15].y, 0.0, 1e-5);
    // 3.14159 falls short of π by about 2.65e-6, so the expected angle is off by about 3.5e-7,
    // inside the 1e-6 tolerance.
    EXPECT_NEAR(std::atan2(mesh->vertices[1].y, mesh->vertices[1].x), 2 * 3.14159 / 15, 1e-6);
}

// The draw operations below run with no render in progress: they place the
// sprites and the sprites' render, given no matrix stack, draws nothing.
struct PolygonCase {
    // Passed unchanged to SetAsBox: half width and half height, centre, and angle in radians.
    const char* name;
    b2Vec2 halfExtents, centre;
    float angle;
};

void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class Box2DDebugDrawPolygon : public Box2DDebugDrawTest, public ::testing::WithParamInterface<PolygonCase> {};

// The unit square's corners (0,0), (1,0), (1,1), (0,1) must land on the box's vertices 0 to 3 in
// that order: translation at vertex 0, x along edge 0 to 1, y along edge 0 to 3.
TEST_P(Box2DDebugDrawPolygon, BoxAsBox2DReportsItLaysTheUnitSquareOnIt) {
    const PolygonCase& c = GetParam();
    b2PolygonShape box;
    box.SetAsBox(c.halfExtents.x, c.halfExtents.y, c.centre, c.angle);

    debugDraw->DrawPolygon(box.m_vertices, box.m_count, b2Color(1, 0, 0));

    Sprite* s = debugDraw->polygonSprite;
    expectNear(placed(s, 0, 0), box.m_vertices[0]);
    expectNear(placed(s, 1, 0), box.m_vertices[1]);
    expectNear(placed(s, 1, 1), box.m_vertices[2]);
    expectNear(placed(s, 0, 1), box.m_vertices[3]);
    // Polygons keep the mesh's z lift in their translation; circles and segments put 0 there.
    EXPECT_FLOAT_EQ(s->transform->translationVector.z, 0.0001f);
    EXPECT_EQ(s->mesh->polygonalDrawMode, static_cast<GLenum>(GL_LINE_LOOP));
}

// The third case turns the box by 2.5 rad.
INSTANTIATE_TEST_SUITE_P(Boxes, Box2DDebugDrawPolygon,
                         ::testing::Values(PolygonCase{"TwoByOneAtOrigin", {2, 1}, {0, 0}, 0},
                                           PolygonCase{"Turned", {2, 1}, {3, -4}, 0.5f},
                                           PolygonCase{"TurnedPastAHalfTurn", {0.5f, 3}, {-6, 2}, 2.5f}),
                         [](const ::testing::TestParamInfo<PolygonCase>& info) { return info.param.name; });

// Edge 0 to 1 runs along +x, so no turn: the translation is corner 0, (-2, -1), and the scale is
// the edge lengths, 4 and 2.
TEST_F(Box2DDebugDrawTest, TwoByOneBoxBecomesCornerTranslationAndScale) {
    const b2Vec2 corners[4] = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
    debugDraw->DrawSolidPolygon(corners, 4, b2Color(1, 0, 0));
    Transform* t = debugDraw->polygonSprite->transform;
    EXPECT_EQ(t->translationVector, glm::vec3(-2, -1, 0.0001f));
    EXPECT_EQ(t->scaleVector, glm::vec3(4, 2, 1));
    EXPECT_EQ(t->orientation, glm::quat(1, 0, 0, 0));
}

// A triangle leaves the square's model matrix as the preceding box set it.
TEST_F(Box2DDebugDrawTest, PolygonOfAnotherCountIsDrawnWhereTheLastBoxLeftTheSquare) {
    const b2Vec2 box[4] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
    debugDraw->DrawPolygon(box, 4, b2Color(1, 0, 0));
    glm::mat4 before = debugDraw->polygonSprite->transform->getModelMatrix();
    const b2Vec2 triangle[3] = {{0, 0}, {5, 0}, {0, 5}};
    debugDraw->DrawPolygon(triangle, 3, b2Color(1, 0, 0));
    EXPECT_EQ(debugDraw->polygonSprite->transform->getModelMatrix(), before);
}

// Centre (5, 7), radius 3: the scale is 3 on every axis, and the axis argument (0, 1) leaves the
// orientation at identity, so the unit point (0, 1) lands on (5, 10).
TEST_F(Box2DDebugDrawTest, CircleIsTheUnitCircleScaledAroundItsCentre) {
    debugDraw->DrawSolidCircle(b2Vec2(5, 7), 3, b2Vec2(0, 1), b2Color(1, 0, 0));
    Sprite* s = debugDraw->circleSprite;
    EXPECT_EQ(s->transform->translationVector, glm::vec3(5, 7, 0));
    EXPECT_EQ(s->transform->scaleVector, glm::vec3(3, 3, 3));
    EXPECT_EQ(s->transform->orientation, glm::quat(1, 0, 0, 0));
    expectNear(placed(s, 0, 1), b2Vec2(5, 10));

    // Radius 0.5 around (-1, 0) puts the unit point (1, 0) at (-0.5, 0).
    debugDraw->DrawCircle(b2Vec2(-1, 0), 0.5f, b2Color(1, 0, 0));
    expectNear(placed(s, 1, 0), b2Vec2(-0.5f, 0));
}

struct SegmentCase {
    b2Vec2 p1, p2;
};

void PrintTo(const SegmentCase& c, std::ostream* os) {
    *os << "(" << c.p1.x << ", " << c.p1.y << ") to (" << c.p2.x << ", " << c.p2.y << ")";
}

class Box2DDebugDrawSegment : public Box2DDebugDrawTest, public ::testing::WithParamInterface<SegmentCase> {};

// The unit segment from (0,0) to (1,0) must be turned, scaled and moved so its ends land on p1 and
// p2. For (0,0) to (3,-4) that is length 5 at atan2(-4, 3), about -0.927 rad.
TEST_P(Box2DDebugDrawSegment, UnitSegmentTurnedAndScaledOntoTheEnds) {
    const SegmentCase& c = GetParam();
    debugDraw->DrawSegment(c.p1, c.p2, b2Color(1, 0, 0));
    Sprite* s = debugDraw->segmentSprite;
    expectNear(placed(s, 0, 0), c.p1);
    expectNear(placed(s, 1, 0), c.p2);
    EXPECT_EQ(s->transform->translationVector.z, 0.0f);
}

// The last case has no length, so both unit ends must land on (-1, -1).
INSTANTIATE_TEST_SUITE_P(Ends, Box2DDebugDrawSegment,
                         ::testing::Values(SegmentCase{{1, 1}, {1, 3}},     // a quarter turn, length 2
                                           SegmentCase{{2, 0}, {-3, 0}},    // a half turn
                                           SegmentCase{{0, 0}, {3, -4}},    // below the x axis
                                           SegmentCase{{-1, -1}, {-1, -1}}  // no length at all
                                           ));

// Angle 0: translation only, with unit scale.
TEST_F(Box2DDebugDrawTest, BodyFrameIsUnitAxesAtTheCentreTurnedByTheAngle) {
    Sprite* s = debugDraw->transformSprite;
    debugDraw->DrawTransform(b2Transform(b2Vec2(4, 5), b2Rot(0)));
    EXPECT_EQ(s->transform->translationVector, glm::vec3(4, 5, 0));
    EXPECT_EQ(s->transform->orientation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(s->transform->scaleVector, glm::vec3(1, 1, 1));

    // Turned by 2 rad, with cos 2 about -0.416 and sin 2 about 0.909: the x axis tip is near
    // (-2.416, 0.909) and the y axis tip near (-2.909, -0.416).
    debugDraw->DrawTransform(b2Transform(b2Vec2(-2, 0), b2Rot(2.0f)));
    expectNear(placed(s, 1, 0), b2Vec2(-2 + std::cos(2.0f), std::sin(2.0f)));
    expectNear(placed(s, 0, 1), b2Vec2(-2 - std::sin(2.0f), std::cos(2.0f)));
}

// A point reuses the circle sprite, so it replaces any circle placement. Size 4 must come out
// between 0 and 0.25 world units.
TEST_F(Box2DDebugDrawTest, PointIsASmallRingAroundIt) {
    debugDraw->DrawPoint(b2Vec2(3, -2), 4.0f, b2Color(1, 0, 0));
    Sprite* s = debugDraw->circleSprite;
    EXPECT_EQ(s->transform->translationVector, glm::vec3(3, -2, 0));
    EXPECT_GT(s->transform->scaleVector.x, 0.0f);
    EXPECT_LT(s->transform->scaleVector.x, 0.25f);
}

// ---- drawn under the real context, read back ----

// World units to pixels: 20 per unit, the origin at the window's centre.
class Box2DDebugDrawPixels : public Box2DDebugDrawTest {
protected:
    MatrixStack ms;
    RenderOptions ro;
    int width = 0, height = 0;
    b2Body* box = nullptr;
    b2Body* ball = nullptr;

    void SetUp() override {
        Box2DDebugDrawTest::SetUp();
        // hw = width / 40 makes the view width / 20 units wide, 20 pixels per unit: 1280 pixels
        // give x from -32 to 32.
        glfwGetFramebufferSize(kel::window, &width, &height);
        glViewport(0, 0, width, height);
        float hw = width / 40.0f, hh = height / 40.0f;
        ms.setProjectionMatrix(glm::ortho(-hw, hw, -hh, hh, -1.0f, 1.0f));

        b2BodyDef def;
        // A default body definition gives a static body at the origin; half extents 2 and 1 make a
        // box from (-2, -1) to (2, 1).
        box = world.world->CreateBody(&def);
        b2PolygonShape boxShape;
        boxShape.SetAsBox(2, 1);
        box->CreateFixture(&boxShape, 0);

        // The same definition is reused with a new type and position, so the ball is dynamic at
        // (5, 7) with radius 3.
        def.type = b2_dynamicBody;
        def.position.Set(5, 7);
        ball = world.world->CreateBody(&def);
        b2CircleShape ballShape;
        ballShape.m_radius = 3;
        ball->CreateFixture(&ballShape, 1);

        // Default anchors; no world step is taken, so both bodies stay where they were made.
        b2PrismaticJointDef joint;
        joint.bodyA = box;
        joint.bodyB = ball;
        joint.localAxisA.Set(1, 0);
        world.world->CreateJoint(&joint);

        world.world->SetDebugDraw(debugDraw.get());
        // Shapes, joints, and the body frames at the centres of mass.
        debugDraw->AppendFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit);
    }

    // Unhooks the drawer before the members, drawer and world included, are destroyed.
    void TearDown() override { world.world->SetDebugDraw(nullptr); }

    void drawFrame() {
        // Depth testing is off, so lines at z 0 and z 0.0001 show whatever depth values the frame
        // left.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        debugDraw->render(&ms, &ro);
        glFinish();
    }

    // Window pixels with the origin at the bottom left, as glReadPixels counts them: for a
    // 1280-pixel width, x = 8 maps to 640 + 160 = 800.
    int px(float x) const { return static_cast<int>(std::lround(width / 2.0 + x * 20)); }
    int py(float y) const { return static_cast<int>(std::lround(height / 2.0 + y * 20)); }

    // The brightest pixel within two pixels of the world point, as lines of
    // 2.5 pixels may fall either side of it.
    Rgba near(float x, float y) const {
        // A 5 x 5 block of RGBA bytes around the point. The first pixel with the largest r + g + b
        // sum wins, and an all-black block returns zeros.
        std::vector<unsigned char> p = readPixels(px(x) - 2, py(y) - 2, 5, 5);
        Rgba best{0, 0, 0, 0};
        for (size_t i = 0; i < p.size(); i += 4) {
            if (p[i] + p[i + 1] + p[i + 2] > best.r + best.g + best.b) {
                best = Rgba{p[i], p[i + 1], p[i + 2], p[i + 3]};
            }
        }
        return best;
    }

    // For looking at: what the test saw.
    void save(const char* path) { writePng(path, width, height, readPixels(0, 0, width, height)); }
};

void expectColour(Rgba actual, int r, int g, int b) {
    // ±2 absorbs rounding, as with 0.5 × 255 = 127.5.
    EXPECT_NEAR(actual.r, r, 2);
    EXPECT_NEAR(actual.g, g, 2);
    EXPECT_NEAR(actual.b, b, 2);
}

// Exactly zero: even a faint blended edge counts as lit.
bool dark(Rgba c) { return c.r + c.g + c.b == 0; }

TEST_F(Box2DDebugDrawPixels, DrawsTheShapesJointAndFramesWhereTheyAre) {
    // Without drawing set, render shows nothing; see the next test.
    debugDraw->drawing = true;
    drawFrame();
    save("/tmp/kel-physics-debug-view.png");

    // the 2 x 1 box's outline in the polygon colour
    for (b2Vec2 p : {b2Vec2(0, -1), b2Vec2(0, 1), b2Vec2(-2, 0.5f), b2Vec2(2, -0.5f), b2Vec2(-1.5f, -1)}) {
        SCOPED_TRACE(testing::Message() << "box edge at " << p.x << ", " << p.y);
        expectColour(near(p.x, p.y), 204, 128, 153);
    }
    // (-1, -0.5) lies inside the box, away from every edge and from the box's own frame.
    EXPECT_TRUE(dark(near(-1, -0.5f))) << "the box is drawn as an outline";

    // the radius-3 circle around (5, 7), through its first point
    expectColour(near(8, 7), 0, 255, 255);
    EXPECT_TRUE(dark(near(5, 5.5f))) << "the circle is drawn as an outline";

    // body frames at the centres of mass: red x, green y
    expectColour(near(0.6f, 0), 255, 0, 0);
    expectColour(near(0, 0.6f), 0, 255, 0);
    expectColour(near(5.6f, 7), 255, 0, 0);

    // the joint: a segment from the anchor on the box to the one on the ball
    expectColour(near(2.5f, 3.5f), 0, 0, 255);

    EXPECT_TRUE(dark(near(-8, -5))) << "nothing away from the world's things";
    // After rendering, the drawer holds no pointer to the stack or options it was given.
    EXPECT_EQ(debugDraw->currentMatrixStack, nullptr);
    EXPECT_EQ(debugDraw->currentRenderOptions, nullptr);
}

TEST_F(Box2DDebugDrawPixels, DrawsNothingButSetsTheLineWidthWhileNotDrawing) {
    // Set to 1 first, so the 2.5 read afterwards can only come from render.
    glLineWidth(1.0f);
    debugDraw->drawing = false;
    drawFrame();

    std::vector<unsigned char> all = readPixels(0, 0, width, height);
    size_t lit = 0;
    for (size_t i = 0; i < all.size(); i += 4) {
        lit += (all[i] | all[i + 1] | all[i + 2]) != 0;
    }
    EXPECT_EQ(lit, 0u);
    GLfloat lineWidth = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_FLOAT_EQ(lineWidth, 2.5f);
}

TEST_F(Box2DDebugDrawPixels, UnloadAndLoadLeaveItDrawingAsBefore) {
    debugDraw->drawing = true;
    bool ownLoaded = debugDraw->loaded;

    // Unloading frees each sprite's mesh (vaoId 0) but leaves the drawer's own loaded flag as it
    // was.
    debugDraw->unload();
    for (Sprite* s : {debugDraw->segmentSprite, debugDraw->transformSprite, debugDraw->circleSprite,
                      debugDraw->polygonSprite}) {
        EXPECT_FALSE(s->loaded);
        EXPECT_EQ(s->mesh->vaoId, 0u);
    }
    EXPECT_EQ(debugDraw->loaded, ownLoaded);

    debugDraw->load();
    for (Sprite* s : {debugDraw->segmentSprite, debugDraw->transformSprite, debugDraw->circleSprite,
                      debugDraw->polygonSprite}) {
        EXPECT_TRUE(s->loaded);
    }
    EXPECT_EQ(debugDraw->loaded, ownLoaded);

    // After load the same box edge and circle colours come back.
    drawFrame();
    expectColour(near(0, -1), 204, 128, 153);
    expectColour(near(8, 7), 0, 255, 255);
}

}  // namespace
