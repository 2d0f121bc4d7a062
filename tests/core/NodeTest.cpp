/*
 * Tests the rules of the node tree. NodeParent keeps a list of children with add, insert, remove
 * and null handling. NodeHierarchical refuses cycles and works out ancestry, depth and deletion
 * order. NodeResource releases by reference count, Entity finds its world position through its
 * ancestors' transforms, and classes built from several capabilities share one base. The small
 * local structs are the least concrete nodes each test needs. Tracked and Counted note their own
 * destruction in state owned by the test.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Entity.h"
#include "NodeHierarchical.h"
#include "NodeResource.h"
#include "ShiftKiddie.h"
#include "Transform.h"

namespace {

// Tree can be both parent and child, Leaf only a child and PlainParent only a parent.
struct Tree : NodeHierarchical {};
struct Leaf : NodeChild {};
struct PlainParent : NodeParent {};

// Records its own deletion so tests can see what went and in which order.
struct Tracked : NodeHierarchical {
    // Not owned: the log must outlive every Tracked that writes to it.
    std::vector<int>* log;
    int id;
    Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
    ~Tracked() override { log->push_back(id); }
};

// Sets the flag when it is destroyed, which shows whether decrementAndDelete deleted it.
struct Counted : NodeResource {
    bool* deleted;
    Counted(bool* deleted, bool autoRelease = true) : NodeResource(autoRelease), deleted(deleted) {}
    ~Counted() override { *deleted = true; }
};

}  // namespace

TEST(NodeParentTest, AddingTwiceKeepsOneEntryAtTheEnd) {
    PlainParent p;
    Leaf a, b;
    EXPECT_TRUE(p.addChild(&a));
    EXPECT_TRUE(p.addChild(&b));
    // Adding a child that is already there moves it to the end instead of listing it twice.
    EXPECT_TRUE(p.addChild(&a));
    EXPECT_EQ(p.children, (std::vector<NodeChild*>{&b, &a}));
    EXPECT_EQ(a.parent, &p);
}

TEST(NodeParentTest, AddingToANewParentLeavesTheOldListAsItWas) {
    PlainParent first, second;
    Leaf a;
    first.addChild(&a);
    // The new parent takes over the child's parent link, but the old parent still lists it.
    second.addChild(&a);
    EXPECT_EQ(a.parent, &second);
    EXPECT_TRUE(first.hasChild(&a));
}

TEST(NodeParentTest, RemoveReturnsFormerIndexAndKeepsParentLink) {
    PlainParent p;
    Leaf a, b, stranger;
    // removeChild returns -1 for a child that is not listed, and otherwise its index before
    // removal: b at 1, then a at 0.
    EXPECT_EQ(p.removeChild(&a), -1);
    p.addChild(&a);
    p.addChild(&b);
    EXPECT_EQ(p.removeChild(&stranger), -1);
    EXPECT_EQ(p.removeChild(&b), 1);
    EXPECT_EQ(p.removeChild(&a), 0);
    EXPECT_TRUE(p.children.empty());
    // Removal leaves the child's parent pointer as it was.
    EXPECT_EQ(a.parent, &p);
}

TEST(NodeParentTest, InsertAndRemoveAtCheckTheirIndex) {
    PlainParent p;
    Leaf a, b, c;
    p.insertChild(&a, 0);
    p.insertChild(&c, 1);
    // Inserting at 1 shifts c to 2, giving a, b, c.
    p.insertChild(&b, 1);
    EXPECT_EQ(p.children, (std::vector<NodeChild*>{&a, &b, &c}));
    EXPECT_EQ(a.parent, nullptr);  // insertion does not link
    // Insertion takes an index from 0 to size (3 here), so 4 and -1 throw. removeChildAt takes 0
    // to size - 1, so 3 throws.
    EXPECT_THROW(p.insertChild(&a, 4), std::out_of_range);
    EXPECT_THROW(p.insertChild(&a, -1), std::out_of_range);
    EXPECT_THROW(p.removeChildAt(3), std::out_of_range);
    EXPECT_THROW(p.removeChildAt(-1), std::out_of_range);
    p.removeChildAt(1);
    EXPECT_EQ(p.children, (std::vector<NodeChild*>{&a, &c}));
}

TEST(NodeParentTest, NullChildIsRefusedAndNeverFound) {
    PlainParent p;
    Tree t;
    // Both the plain and the hierarchical addChild refuse null and leave the list empty.
    EXPECT_FALSE(p.addChild(nullptr));
    EXPECT_FALSE(t.addChild(nullptr));
    EXPECT_TRUE(p.children.empty());
    EXPECT_TRUE(t.children.empty());
    EXPECT_FALSE(p.hasChild(nullptr));
    EXPECT_FALSE(p.hasDescendant(nullptr));
}

TEST(NodeHierarchicalTest, RefusesItselfAndEveryAncestor) {
    Tree root, mid, leaf, unrelated;
    root.addChild(&mid);
    mid.addChild(&leaf);
    for (Tree* ancestor : {&leaf, &mid, &root}) {
        // Adding itself, its parent or its grandparent would make a cycle, so each add is refused
        // and no link changes.
        EXPECT_FALSE(leaf.addChild(ancestor));
    }
    EXPECT_TRUE(leaf.children.empty());
    EXPECT_EQ(root.parent, nullptr);
    EXPECT_EQ(mid.parent, &root);
    EXPECT_TRUE(leaf.addChild(&unrelated));
}

TEST(NodeHierarchicalTest, AncestorClimbStopsAtAPlainParent) {
    PlainParent top;
    Tree a, b;
    top.addChild(&a);
    a.addChild(&b);
    EXPECT_TRUE(a.hasAncestor(&top));      // direct parent
    // The climb follows only hierarchical parents. a is a direct child of top, but b's search
    // stops at a because a's parent is a PlainParent.
    EXPECT_FALSE(b.hasAncestor(&top));     // above a non-hierarchical link
    EXPECT_TRUE(b.hasAncestor(&a));
    EXPECT_FALSE(b.hasAncestor(nullptr));
    // Depth counts only hierarchical links as well: b to a is 1.
    EXPECT_EQ(b.depth(), 1);
}

TEST(NodeHierarchicalTest, DepthAndDescendants) {
    Tree root, child, grandchild, other;
    root.addChild(&child);
    child.addChild(&grandchild);
    EXPECT_EQ(root.depth(), 0);
    EXPECT_EQ(grandchild.depth(), 2);
    // hasDescendant searches the whole subtree, and hasChild only the direct list.
    EXPECT_TRUE(root.hasDescendant(&grandchild));
    EXPECT_FALSE(root.hasDescendant(&other));
    EXPECT_FALSE(root.hasChild(&grandchild));
}

TEST(NodeHierarchicalTest, DeleteRecursivelyGoesLastSubtreeFirst) {
    std::vector<int> log;
    auto* root = new Tracked(&log, 0);
    auto* a = new Tracked(&log, 1);
    auto* b = new Tracked(&log, 2);
    root->addChild(a);
    root->addChild(b);
    a->addChild(new Tracked(&log, 11));
    b->addChild(new Tracked(&log, 21));
    // Deleting a stack object would be undefined, so a non-hierarchical child has to be dropped
    // from the list and not deleted.
    Leaf plain;  // not hierarchical: dropped from the list, not deleted
    root->addChild(&plain);
    root->deleteRecursively();
    // Children go from the last to the first, each subtree bottom-up before its own node, and the
    // root goes last.
    EXPECT_EQ(log, (std::vector<int>{21, 2, 11, 1, 0}));
}

TEST(NodeResourceTest, ReleaseRule) {
    struct Case {
        const char* name;
        bool autoRelease;
        int holds;
        std::vector<bool> releases;  // what each decrementAndDelete returns
    };
    const Case cases[] = {
        {"held twice", true, 2, {false, true}},
        {"never held", true, 0, {true}},
        {"not auto-released", false, 1, {false, false, false}},
    };
    for (const Case& c : cases) {
        bool deleted = false;
        auto* r = new Counted(&deleted, c.autoRelease);
        // Each hold raises referenceCount by one.
        r->referenceCount += c.holds;
        for (size_t i = 0; i < c.releases.size(); ++i) {
            // decrementAndDelete returns true only when it deleted. Held twice, the second call
            // deletes. Never held, the first call does. Without autoRelease, no call does.
            EXPECT_EQ(r->decrementAndDelete(), c.releases[i]) << c.name << " release " << i;
        }
        EXPECT_EQ(deleted, c.releases.back()) << c.name;
        // A resource that was not released is deleted here, so that no case leaks.
        if (!deleted) {
            delete r;
        }
    }
}

TEST(ShiftKiddieTest, WorldPositionGoesThroughAncestorsOnly) {
    Entity parent;
    parent.transform = new Transform();
    parent.transform->translate(10, 0, 0, false);
    parent.transform->rotate(90, 0, 0, 1, OBJECT);
    Entity child;
    child.transform = new Transform();
    child.transform->translate(1, 0, 0, false);
    child.transform->rotate(45, 0, 1, 0, OBJECT);
    child.transform->scale(3, 3, 3, false);
    parent.addChild(&child);
    // The child's own rotation and scale do not move its origin. Its offset (1,0,0) is turned 90°
    // about z by the parent to (0,1,0), then moved by the parent's 10 on x: (10,1,0).
    glm::vec3 p = child.getWorldPos();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);

    Entity root;
    root.transform = new Transform();
    root.transform->translate(0, 0, 5, false);
    root.addChild(&parent);
    // A new root above the parent adds its own z offset of 5.
    EXPECT_NEAR(child.getWorldPos().z, 5, 1e-5);

    Entity alone;
    alone.transform = new Transform();
    alone.transform->translate(2, 3, 4, false);
    // Without a parent, the world position is just the node's own translation.
    EXPECT_EQ(alone.getWorldPos(), glm::vec3(2, 3, 4));
}

TEST(MixinTest, CombinedCapabilitiesShareOneNodeAndOneTransform) {
    // A class that reaches NodeTransformable along two paths.
    struct Bound : virtual NodeTransformable {};
    // Virtual inheritance gives Both a single NodeTransformable, and so a single transform field,
    // although it is reached along two paths.
    struct Both : Entity, Bound {};
    Both both;
    both.transform = new Transform();
    EXPECT_EQ(static_cast<Entity&>(both).transform, static_cast<Bound&>(both).transform);
    Node* viaEntity = static_cast<NodeUpdatable*>(&both);
    Node* viaBound = static_cast<Bound*>(&both);
    EXPECT_EQ(viaEntity, viaBound);
    NodeChild* asChild = &both;
    // dynamic_cast from the child side finds that the object is also renderable.
    EXPECT_NE(dynamic_cast<NodeRenderable*>(asChild), nullptr);
}
