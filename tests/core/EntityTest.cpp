/*
 * Checks how Entity passes calls to its children. Probe appends each call to a shared log and
 * forwards load and unload to the base, so Entity's own behaviour still runs. OnlyChild is a
 * NodeChild with none of those methods. Spawner adds a child mid-walk, and Watched records when
 * its transform is destroyed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Entity.h"
#include "MatrixStack.h"
#include "Step.h"
#include "Transform.h"

namespace {

// A child that records every call it receives.
struct Probe : Entity {
    // The log is shared by all probes in a test, so sibling order lands in one list. It is not
    // owned by the probe.
    std::vector<std::string>* log;
    std::string name;
    Step* seenStep = nullptr;
    Probe(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void update(Step* step) override {
        seenStep = step;
        log->push_back("update " + name);
    }
    void render(MatrixStack*, RenderOptions*) override { log->push_back("render " + name); }
    void load() override {
        log->push_back("load " + name);
        Entity::load();
    }
    void unload() override {
        log->push_back("unload " + name);
        Entity::unload();
    }
};

// addChild accepts this child, but the first test's log shows that update and render pass over it.
struct OnlyChild : NodeChild {};

// Appends a sibling during its own update.
struct Spawner : Entity {
    Entity* owner;
    Probe* spawn;
    Spawner(Entity* owner, Probe* spawn) : owner(owner), spawn(spawn) {}
    void update(Step*) override {
        // The guard keeps repeated walks from adding the same child twice.
        if (!owner->hasChild(spawn)) owner->addChild(spawn);
    }
};

struct Watched : Transform {
    bool* deleted;
    explicit Watched(bool* deleted) : deleted(deleted) {}
    // Writes through a pointer the test owns, so the flag outlives the object.
    ~Watched() override { *deleted = true; }
};

}  // namespace

TEST(EntityTest, PassesCallsToCapableChildrenInOrder) {
    std::vector<std::string> log;
    Entity root;
    Probe a(&log, "a"), b(&log, "b");
    OnlyChild plain;
    root.addChild(&a);
    root.addChild(&plain);
    root.addChild(&b);
    Step step;
    root.update(&step);
    root.render(nullptr, nullptr);
    // All updates come before any render, and the plain child leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "render a", "render b"}));
    EXPECT_EQ(a.seenStep, &step);
    EXPECT_EQ(b.seenStep, &step);
}

TEST(EntityTest, ChildAppendedDuringUpdateIsVisitedInTheSameWalk) {
    std::vector<std::string> log;
    Entity root;
    Probe late(&log, "late");
    Spawner spawner(&root, &late);
    root.addChild(&spawner);
    Step step;
    root.update(&step);
    // Spawner logs nothing, so this single entry proves the appended child was reached in the same
    // walk.
    EXPECT_EQ(log, (std::vector<std::string>{"update late"}));
}

TEST(EntityTest, LoadAndUnloadNeverShortCut) {
    std::vector<std::string> log;
    Entity root;
    Probe a(&log, "a");
    root.addChild(&a);
    root.unload();  // never loaded: still passed down
    root.load();
    root.load();
    EXPECT_TRUE(root.loaded);
    EXPECT_EQ(log, (std::vector<std::string>{"unload a", "load a", "load a"}));
}

TEST(EntityTest, RenderWithoutChildrenLeavesTheStackAlone) {
    Entity e;
    MatrixStack s;
    s.pushMatrix();
    e.render(&s, nullptr);
    // The one matrix pushed before render remains, still the identity.
    EXPECT_EQ(s.stack.size(), 1u);
    EXPECT_EQ(s.currentModelMatrix, glm::mat4(1.0f));
}

TEST(EntityTest, DeletingAnEntityDeletesItsTransformOnly) {
    bool transformDeleted = false;
    std::vector<std::string> log;
    auto* child = new Probe(&log, "child");
    child->transform = new Transform();
    auto* e = new Entity();
    e->transform = new Watched(&transformDeleted);
    e->addChild(child);
    delete e;
    EXPECT_TRUE(transformDeleted);
    EXPECT_NE(child->transform, nullptr);
    // The child and its transform survive the parent, so the test deletes them itself.
    delete child;
}
