/*
 * Tests FollowCamera, which frames a set of weighted targets from directly above. One group checks
 * the framed point, the camera height and the view matrix for given targets, buffer, offset,
 * minimum zoom and bounds. The other checks how target weights fade in and out per update, how
 * faded targets are pruned, how orientation eases, and what zoom results when the window reports
 * no area. Both fixtures set kel::deltaTimeCorrection to 1 so each update moves weights by exact
 * steps. Expected heights come from distanceFor, which turns a framed height into a camera
 * distance for a 60-degree vertical field of view.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Entity.h"
#include "FakeWindowSize.h"
#include "FollowCamera.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "Transform.h"

namespace {

const float pi = 3.14159265358979f;

// Height of the camera above the framed point for a framed height of zoom at 60 degrees.
float distanceFor(float zoom) { return zoom / (2.0f * std::tan(30.0f * pi / 180.0f)); }

// An entity placed at a fixed position with its own transform, used as a target node.
struct Marker : Entity {
    Marker(float x, float y, float z) {
        transform = new Transform();
        transform->translate(x, y, z);
    }
};

void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class FollowCameraOnScreen1600x900 : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGlContext();
        kel::deltaTimeCorrection = 1.0;
        int width = 0;
        int height = 0;
        glfwGetWindowSize(kel::window, &width, &height);
        // Expected zooms below assume aspect 16:9, for instance a 160-wide box giving a framed
        // height of 160 × 9 / 16 = 90.
        ASSERT_EQ(width, 1600) << "needs a 1600 x 900 screen";
        ASSERT_EQ(height, 900) << "needs a 1600 x 900 screen";
    }
};

class FollowCameraTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGlContext();
        kel::deltaTimeCorrection = 1.0;
    }
};

}  // namespace

TEST_F(FollowCameraOnScreen1600x900, FramesTheWeightedBoxFromAbove) {
    struct Spot {
        float x, y, weight;
        bool active;
    };
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        float buffer;
        glm::vec3 offset;
        float minimumZoom;
        bool useBounds;
        kel::Rectangle bounds;
        glm::vec3 lookAtSpot;
        float zoom;
    };
    const glm::vec3 none(0.0f);
    const kel::Rectangle level(0, 100, 50, 150);
    const Case cases[] = {
        {"one target", {{10, 20, 1, true}}, 15, none, 22.5f, false, {}, {10, 20, 0}, 30},
        {"a small box takes minimumZoom", {{10, 20, 1, true}}, 5, none, 22.5f, false, {}, {10, 20, 0}, 22.5f},
        {"a wide box zooms by its width", {{0, 0, 1, true}, {130, 0, 1, true}}, 15, none, 10, false, {}, {65, 0, 0},
         90},
        {"half weight scales the coordinates", {{100, 0, 0.5f, true}}, 15, none, 10, false, {}, {50, 0, 0}, 15},
        {"weight 0 is the origin", {{100, 50, 0, true}}, 15, {1, 2, 3}, 10, false, {}, {2, 4, 6}, 10},
        {"no targets", {}, 15, {1, 2, 3}, 10, false, {}, {1, 2, 6}, 10},
        {"the offset counts twice", {{10, 20, 1, true}}, 15, {1, 2, 3}, 22.5f, false, {}, {12, 24, 6}, 30},
        {"a fading target widens the box", {{0, 0, 1, true}, {100, 0, 0.5f, false}}, 15, none, 10, false, {},
         {21.25f, 0, 0}, 72.5f * 9.0f / 16.0f},
        // Bounds: x 0 to 50, y 100 to 250.
        {"a box above the bounds is lowered", {{25, 250, 1, true}}, 50, none, 10, true, level, {25, 200, 0}, 100},
        {"a box below the bounds is raised", {{25, 50, 1, true}}, 25, none, 10, true, level, {25, 125, 0}, 50},
        {"a box inside stays", {{25, 135, 1, true}}, 25, none, 10, true, level, {25, 135, 0}, 50},
        {"a box left of the bounds is moved right", {{-100, 135, 1, true}}, 25, none, 10, true, level,
         {25, 135, 0}, 50},
        {"a box taller than the bounds sits on them", {{25, 200, 1, true}}, 100, none, 10, true, level,
         {25, 175, 0}, 150},
        {"bounds without width leave x alone", {{-100, 250, 1, true}}, 50, none, 10, true, {0, 100, 0, 150},
         {-100, 200, 0}, 100},
        {"bounds without area change nothing", {{25, 250, 1, true}}, 50, none, 10, true, {}, {25, 250, 0}, 100},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Marker>> markers;
        FollowCamera camera(c.buffer, c.offset, 0, 0, 0);
        camera.minimumZoom = c.minimumZoom;
        camera.useBounds = c.useBounds;
        camera.bounds = c.bounds;
        for (const Spot& s : c.spots) {
            markers.emplace_back(new Marker(s.x, s.y, 0));
            // An inactive target frames where it was last seen.
            camera.targets.push_back({glm::vec3(s.x, s.y, 0), markers.back().get(), s.weight, s.active});
        }
        camera.transform->getModelMatrix();  // clear the dirty flags

        camera.update(&kel::step);

        expectVecNear(camera.lookAtSpot, c.lookAtSpot, 1e-4f, c.name);
        // The camera stands over the framed point at distanceFor(zoom); zoom 30 gives 30 / (2 ×
        // tan 30°) ≈ 25.98.
        expectVecNear(camera.transform->translationVector,
                      glm::vec3(c.lookAtSpot.x, c.lookAtSpot.y, distanceFor(c.zoom)), 1e-3f, c.name);
        glm::vec4 eye = camera.transform->getModelMatrix() * glm::vec4(0, 0, 0, 1);
        // Tolerance 0: the model matrix must carry exactly the updated translation, so no stale
        // matrix survives the update.
        expectVecNear(glm::vec3(eye), camera.transform->translationVector, 0.0f, std::string(c.name) + ": model");
    }
}

TEST_F(FollowCameraOnScreen1600x900, ViewLooksStraightDownAtTheFramedPoint) {
    Marker player(10, 20, 0);
    FollowCamera camera(15, glm::vec3(0, 0, 1), 0, 0, 0);
    camera.targets.push_back({glm::vec3(0), &player, 1, true});
    camera.lookAtOffset = glm::vec3(5, 5, 5);  // not used by this camera
    camera.update(&kel::step);

    glm::mat4 view = camera.getViewMatrix();
    float height = camera.transform->translationVector.z - camera.lookAtSpot.z;
    // The framed point lies straight below at distance height, so in view space it sits on the -z
    // axis at -height.
    expectVecNear(glm::vec3(view * glm::vec4(camera.lookAtSpot, 1)), glm::vec3(0, 0, -height), 1e-4f, "framed point");
    // World +y maps to view +y unchanged, so the view has no roll.
    expectVecNear(glm::vec3(view * glm::vec4(0, 1, 0, 0)), glm::vec3(0, 1, 0), 1e-6f, "world +y is up");
}

TEST_F(FollowCameraTargets, AnInactiveTargetFadesAndGoesOnThe101stUpdate) {
    Marker player(10, 20, 0);
    FollowCamera camera(15, glm::vec3(0), 0, 0, 0);
    camera.targets.push_back({glm::vec3(0), &player, 1, true});
    // This first update, with the target active, records its position (10, 20, 0).
    camera.update(&kel::step);

    camera.targets[0].active = false;
    // Moved after deactivation, so any use of the new position would show in lastPosition or
    // lookAtSpot.
    player.transform->translate(500, 500, 0, false);
    for (int n = 1; n <= 100; ++n) {
        // The weight before update n: 1.0 before the first, 0.99 before the second, 0.01 before
        // the hundredth, after which it reaches 0.
        float before = 1.0f - 0.01f * (n - 1);
        camera.update(&kel::step);
        std::string what = "update " + std::to_string(n);
        ASSERT_EQ(camera.targets.size(), 1u) << what;
        EXPECT_NEAR(camera.targets[0].weight, std::max(before - 0.01f, 0.0f), 1e-4f) << what;
        expectVecNear(camera.targets[0].lastPosition, glm::vec3(10, 20, 0), 0.0f, what + ": kept");
        // The box shrinks toward the origin with the weight.
        EXPECT_NEAR(camera.lookAtSpot.x, 10.0f * before, 1e-3f) << what;
        // The framed point uses the weight from before this update's fade step: at n = 1 it is
        // still (10, 20).
        EXPECT_NEAR(camera.lookAtSpot.y, 20.0f * before, 1e-3f) << what;
    }
    // After 100 updates the weight is 0 but the target is kept; this 101st update removes it.
    camera.update(&kel::step);
    EXPECT_TRUE(camera.targets.empty());
    expectVecNear(camera.lookAtSpot, glm::vec3(0), 0.0f, "no targets left");
}

TEST_F(FollowCameraTargets, AnActiveTargetFadesInUpToOne) {
    Marker player(10, 20, 0);
    FollowCamera camera(15, glm::vec3(0), 0, 0, 0);
    camera.targets.push_back({glm::vec3(0), &player, 0, true});
    for (int n = 1; n <= 30; ++n) {
        camera.update(&kel::step);
        // Weight rises 0.05 per update, reaches 1 at update 20 and stays there through update 30.
        EXPECT_NEAR(camera.targets[0].weight, std::min(0.05f * n, 1.0f), 1e-5f) << "update " << n;
        EXPECT_LE(camera.targets[0].weight, 1.0f);
    }
    // Exactly 1.0, not merely near it, so the cap is applied after the last increment.
    EXPECT_EQ(camera.targets[0].weight, 1.0f);
    expectVecNear(camera.lookAtSpot, glm::vec3(10, 20, 0), 1e-4f, "fully weighted");
}

TEST_F(FollowCameraTargets, PruningDropsFadedTargetsAndRefreshesActiveOnes) {
    Entity base;
    base.transform = new Transform();
    base.transform->translate(100, 0, 0);
    Marker a(1, 1, 0), b(10, 20, 0), c(3, 3, 0), d(4, 4, 0), e(5, 5, 0);
    base.addChild(&b);

    FollowCamera camera(15, glm::vec3(0), 0, 0, 0);
    camera.targets.push_back({glm::vec3(-1), &a, 0.0f, false});
    camera.targets.push_back({glm::vec3(-1), &b, 1.0f, true});
    camera.targets.push_back({glm::vec3(-1), &c, 0.0005f, false});
    camera.targets.push_back({glm::vec3(-1), &d, 0.002f, false});
    camera.targets.push_back({glm::vec3(-1), &e, 0.001f, false});
    camera.update(&kel::step);

    // From the data: inactive targets at weights 0, 0.0005 and 0.001 are dropped, while 0.002
    // survives with its weight faded to 0. The active target is kept in front of it.
    ASSERT_EQ(camera.targets.size(), 2u);
    EXPECT_EQ(camera.targets[0].node, &b);
    // b is a child of base at (100, 0, 0), so its world position is (110, 20, 0), not its local
    // (10, 20, 0).
    expectVecNear(camera.targets[0].lastPosition, glm::vec3(110, 20, 0), 0.0f, "world position of the child");
    EXPECT_EQ(camera.targets[1].node, &d);
    expectVecNear(camera.targets[1].lastPosition, glm::vec3(-1), 0.0f, "an inactive target is not refreshed");
    EXPECT_NEAR(camera.targets[1].weight, 0.0f, 1e-7f);
    base.removeChild(&b);
}

TEST_F(FollowCameraTargets, EasesFromItsOwnStartOrientation) {
    FollowCamera camera(15, glm::vec3(0), 0, 0, 0);
    glm::quat start = glm::angleAxis(30.0f * pi / 180.0f, glm::vec3(0, 1, 0));
    camera.transform->orientation = start;
    camera.yaw = 90;
    camera.update(&kel::step);

    // FollowCamera's own lastOrientation records the transform's orientation from before this
    // update.
    EXPECT_EQ(camera.lastOrientation, start);
    // PerspectiveCamera has a separate lastOrientation, hidden by FollowCamera's; reached through
    // the cast, it is still identity.
    EXPECT_EQ(static_cast<PerspectiveCamera&>(camera).lastOrientation, glm::quat(1, 0, 0, 0));
    // The turn eases 0.15 of the 60-degree gap between the 30-degree start and yaw 90, so 30 + 9 =
    // 39 degrees.
    float turned = (30.0f + 0.15f * 60.0f) * pi / 180.0f;
    expectVecNear(camera.forwardVectorRotated, glm::vec3(std::cos(turned), 0, -std::sin(turned)), 1e-4f, "forward");
    // The framed point, not one unit ahead: no targets frame the offset.
    expectVecNear(camera.lookAtSpot, glm::vec3(0), 0.0f, "lookAtSpot");
}

TEST_F(FollowCameraTargets, ZoomStaysFiniteWhileTheWindowHasNoArea) {
    Marker left(0, 0, 0), right(130, 0, 0);
    auto follow = [&](FollowCamera& camera) {
        camera.targets.push_back({glm::vec3(0), &left, 1, true});
        camera.targets.push_back({glm::vec3(0), &right, 1, true});
    };
    int width = 0;
    int height = 0;
    glfwGetWindowSize(kel::window, &width, &height);
    // Read before any fake is in place, so this is the real window's aspect.
    float windowAspect = static_cast<float>(width) / static_cast<float>(height);

    const int sizes[][2] = {{0, 0}, {1280, 0}, {0, 720}};
    for (const auto& size : sizes) {
        std::string what = std::to_string(size[0]) + " x " + std::to_string(size[1]);
        FollowCamera seen(15, glm::vec3(0), 0, 0, 0);
        follow(seen);
        seen.update(&kel::step);
        // The box is 160 wide and 30 high; the framed height is the larger of 160 / aspect and 30.
        ASSERT_NEAR(seen.transform->translationVector.z, distanceFor(std::max(160 / windowAspect, 30.0f)), 1e-3f);
        FollowCamera fresh(15, glm::vec3(0), 0, 0, 0);
        follow(fresh);

        // The fake lasts only until the end of this iteration, so only the updates below see the
        // zero-area size.
        FakeWindowSize fake(size[0], size[1]);
        seen.update(&kel::step);
        fresh.update(&kel::step);
        // A camera that has seen a valid size keeps using the aspect from that update.
        EXPECT_NEAR(seen.transform->translationVector.z, distanceFor(std::max(160 / windowAspect, 30.0f)), 1e-3f)
            << what << ": the last aspect stands in";
        // A camera that never saw a valid size uses aspect 1, so the 160 width itself becomes the
        // framed height.
        EXPECT_NEAR(fresh.transform->translationVector.z, distanceFor(160), 1e-3f) << what << ": aspect 1";
        expectVecNear(fresh.lookAtSpot, glm::vec3(65, 0, 0), 1e-4f, what);
    }
}
