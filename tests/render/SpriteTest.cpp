/*
 * Checks that Sprite::update copies the current animation frame into the four corner UVs and hands
 * the frame's texture to its SpriteMesh, marking the mesh dirty. The copy happens only while
 * playAnimation is set. setUvs needs four vertices, and loading or unloading a sprite passes
 * through to its animations once per state change, while deleting the sprite takes its mesh away.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "Sprite.h"
#include "Step.h"
#include "SpriteMesh.h"
#include "SpriteSheetAnimation.h"
#include "Transform.h"

namespace {

// Steps one frame per update.
struct StepAnimation : SpriteSheetAnimation {
    int updates = 0;
    // The first update keeps frame 0, and each later update moves forward one frame.
    void update(Step*) override {
        ++updates;
        if (updates > 1) currentFrame += 1;
    }
};

std::vector<float> uvs(Sprite& s) {
    std::vector<float> out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(s.mesh->vertices[i].u);
        out.push_back(s.mesh->vertices[i].v);
    }
    return out;
}

}  // namespace

TEST(SpriteTest, AnimationFrameBecomesTheCornersUvsAndTexture) {
    ensureGlContext();
    Sprite sprite(new Transform());
    std::vector<float> built = uvs(sprite);
    Step step;
    sprite.update(&step);
    EXPECT_EQ(uvs(sprite), built);  // no animation: the quad as built

    StepAnimation anim;
    anim.frames = {kel::Rectangle(0.25f, 0.5f, 0.25f, 0.5f), kel::Rectangle(0, 0, 1, 1)};
    Texture* sheet = reinterpret_cast<Texture*>(&anim);  // only compared, never used
    anim.texture = sheet;
    sprite.animations["walk"] = &anim;
    sprite.currentAnimation = &anim;
    sprite.mesh->dirty = false;
    sprite.update(&step);
    // Frame 0 spans u from 0.25 to 0.5 and v from 0.5 to 1.0, so the corners read (0.25,1),
    // (0.5,1), (0.5,0.5), (0.25,0.5).
    EXPECT_EQ(uvs(sprite), (std::vector<float>{0.25f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.25f, 0.5f}));
    EXPECT_TRUE(sprite.mesh->dirty);
    EXPECT_EQ(static_cast<SpriteMesh*>(sprite.mesh)->animatedTexture, sheet);

    sprite.playAnimation = false;
    sprite.mesh->dirty = false;
    sprite.update(&step);
    // While paused, the animation is not updated and the mesh is left clean.
    EXPECT_EQ(anim.updates, 1);
    EXPECT_FALSE(sprite.mesh->dirty);

    sprite.playAnimation = true;
    sprite.update(&step);  // frame 1
    try {
        sprite.update(&step);  // frame 2 does not exist
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST(SpriteTest, SetUvsNeedsFourVertices) {
    ensureGlContext();
    Sprite sprite(new Transform());
    sprite.mesh->vertices.erase(sprite.mesh->vertices.begin() + 2, sprite.mesh->vertices.end());
    // With only two vertices left the call throws, and vertex 1 keeps its UV from construction.
    EXPECT_THROW(sprite.setUvs(kel::Rectangle(0, 0, 1, 1)), std::out_of_range);
    EXPECT_EQ(sprite.mesh->vertices[1].u, 1);
    EXPECT_EQ(sprite.mesh->vertices[1].v, 1);
}

TEST(SpriteTest, LoadAndDestroyLeaveAnimationsAlive) {
    ensureGlContext();
    struct Counting : StepAnimation {
        int loads = 0, unloads = 0;
        void load() override { ++loads; NodeLoadable::load(); }
        void unload() override { ++unloads; NodeLoadable::unload(); }
    } anim;
    auto* sprite = new Sprite(new Transform());
    sprite->animations["a"] = &anim;
    sprite->load();
    sprite->load();  // loaded: animations not loaded again
    sprite->unload();
    EXPECT_EQ(anim.loads, 1);
    EXPECT_EQ(anim.unloads, 1);
    sprite->load();
    GLuint vao = sprite->mesh->vaoId;
    EXPECT_TRUE(glIsVertexArray(vao));
    delete sprite;
    EXPECT_FALSE(glIsVertexArray(vao));  // its mesh went with it
    // The second sprite load after unload loads the animation again, and deleting the sprite does
    // not unload it.
    EXPECT_EQ(anim.loads, 2);
}
