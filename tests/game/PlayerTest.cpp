#include <set>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "Box2DWorld.h"
#include "GameTestSupport.h"
#include "MeshInterface.h"
#include "RK17_Player.h"
#include "Step.h"
#include "Transform.h"

namespace {

// Every contact that begins, as the pair of its fixtures' user data.
class ContactLog : public b2ContactListener {
public:
    std::multiset<std::pair<uintptr_t, uintptr_t>> begun;
    void BeginContact(b2Contact* c) override {
        begun.insert({c->GetFixtureA()->GetUserData().pointer, c->GetFixtureB()->GetUserData().pointer});
    }
};

// The level's world (gravity (0, -10)) stepped one 60th of a second at a time.
struct PlayerWorld {
    Box2DWorld world{b2Vec2(0, -10)};
    Step step;
    PlayerWorld() {
        ensureGameResources();
        step.targetFrameDuration = 1.0 / 60;
        step.deltaTime = 1.0 / 60;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            step.time += step.deltaTime;
            world.update(&step);
        }
    }
};

}  // namespace

// The core and its four satellites start on one spot, and their pistons go
// out and in, yet no two of the player's own fixtures ever touch (group -1).
// Deleting the player takes its five bodies and four joints with it.
TEST(Player, ItsOwnFiveFixturesNeverTouch) {
    PlayerWorld w;
    ContactLog log;
    w.world.world->SetContactListener(&log);
    RK17_Player* player = new RK17_Player(&w.world);
    ASSERT_EQ(w.world.world->GetBodyCount(), 5);
    ASSERT_EQ(w.world.world->GetJointCount(), 4);

    w.steps(30);
    setPistonLimits(player, 0, 0);
    w.steps(30);
    setPistonLimits(player, 0, 1.5f);
    w.steps(30);

    EXPECT_TRUE(log.begun.empty()) << log.begun.size() << " contacts began";
    EXPECT_EQ(w.world.world->GetContactCount(), 0);
    for (b2Body* b = w.world.world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        EXPECT_EQ(b->GetUserData().pointer, reinterpret_cast<uintptr_t>(player));
        const b2Filter& f = b->GetFixtureList()->GetFilterData();
        EXPECT_EQ(f.categoryBits, 0x0002);
        EXPECT_EQ(f.maskBits, 0xFFFF);
        EXPECT_EQ(f.groupIndex, -1);
    }

    w.world.world->SetContactListener(nullptr);
    delete player;
    EXPECT_EQ(w.world.world->GetBodyCount(), 0);
    EXPECT_EQ(w.world.world->GetJointCount(), 0);
}

// Limits (0, 1.5) let each satellite slide out to 1.5 along its axis (up,
// right, down, left); (0, 0) holds it in on the core. The player's update
// carries the satellites' bodies into their transforms.
TEST(Player, SatellitesGoOutToTheirLimitAndAreHeldInAtZero) {
    PlayerWorld w;
    RK17_Player* player = new RK17_Player(&w.world);
    const b2Vec2 axes[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

    const struct {
        float upper;
        float reach;
    } cases[] = {{1.5f, 1.5f}, {0, 0}, {1.5f, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        setPistonLimits(player, 0, c.upper);
        w.steps(60);
        player->update(&w.step);
        const b2Vec2 core = player->body->GetPosition();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(player->joints[i]->GetJointTranslation(), c.reach, 0.02);
            // The axis in the core's frame, which turns a little as it falls.
            const b2Vec2 axis = player->body->GetWorldVector(axes[i]);
            const b2Vec2 at = player->things[i]->body->GetPosition();
            EXPECT_NEAR(at.x - core.x, axis.x * c.reach, 0.02);
            EXPECT_NEAR(at.y - core.y, axis.y * c.reach, 0.02);
            const glm::vec3 drawn = player->things[i]->transform->translationVector;
            EXPECT_EQ(drawn.x, at.x);
            EXPECT_EQ(drawn.y, at.y);
        }
    }
    delete player;
}

// Each satellite's fixture reads density 0.1, yet its body keeps the mass of
// density 1: the mass is not recomputed after the change.
TEST(Player, SatelliteDensityReadsATenthWhileTheMassIsOfDensityOne) {
    PlayerWorld w;
    RK17_Player* player = new RK17_Player(&w.world);
    ASSERT_EQ(player->things.size(), 4u);
    for (Box2DMeshEntity* thing : player->things) {
        b2Fixture* fixture = thing->body->GetFixtureList();
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.1f);
        b2MassData ofDensityOne;
        fixture->GetShape()->ComputeMass(&ofDensityOne, 1.0f);
        EXPECT_GT(ofDensityOne.mass, 0);
        EXPECT_FLOAT_EQ(thing->body->GetMass(), ofDensityOne.mass);
    }
    delete player;
}

// A null shader changes neither the core nor a satellite, whether they have
// no shader yet or the level's.
TEST(Player, ANullOrUncompiledShaderChangesNeitherThePlayerNorTheSatellites) {
    PlayerWorld w;
    RK17_Player* player = new RK17_Player(&w.world);
    BaseComponentShader* shader = compiledShader();
    shader->referenceCount += 1;  // the test's own hold

    auto expectShader = [&](Shader* expected) {
        EXPECT_EQ(player->shader, expected);
        for (Box2DMeshEntity* thing : player->things) {
            EXPECT_EQ(thing->shader, expected);
        }
    };
    player->setShader(nullptr, true);
    expectShader(nullptr);
    EXPECT_FALSE(player->loaded);

    player->setShader(shader, true);
    expectShader(shader);
    EXPECT_EQ(shader->referenceCount, 6);

    player->setShader(nullptr, true);
    expectShader(shader);
    EXPECT_EQ(shader->referenceCount, 6);

    // One that is not compiled is refused before the core or any satellite changes.
    BaseComponentShader uncompiled(false);
    EXPECT_THROW(player->setShader(&uncompiled, true), std::runtime_error);
    expectShader(shader);
    EXPECT_EQ(uncompiled.referenceCount, 0);

    delete player;
    EXPECT_EQ(shader->referenceCount, 1);
    delete shader;
}

// Given a shader with the load flag, the core and every satellite have their
// vertex attributes pointed at their own buffers, so all five are drawn from
// the first frame on, not only after the next reload.
TEST(Player, CoreAndSatellitesAreSetUpToDrawOnceGivenAShader) {
    PlayerWorld w;
    RK17_Player* player = new RK17_Player(&w.world);
    BaseComponentShader* shader = compiledShader();
    player->setShader(shader, true);
    ASSERT_NE(shader->aVertexPositionLocation, -1);

    auto positionsEnabled = [&](MeshEntity* entity) {
        GLint enabled = GL_FALSE;
        glBindVertexArray(entity->mesh->vaoId);
        glGetVertexAttribiv(shader->aVertexPositionLocation, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glBindVertexArray(0);
        return enabled == GL_TRUE;
    };
    EXPECT_TRUE(positionsEnabled(player)) << "core";
    for (size_t i = 0; i < player->things.size(); ++i) {
        EXPECT_TRUE(positionsEnabled(player->things[i])) << "satellite " << i;
        EXPECT_EQ(player->things[i]->shader, shader) << "satellite " << i;
    }
    delete player;
}
