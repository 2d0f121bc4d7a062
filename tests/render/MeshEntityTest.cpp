/*
 * Tests MeshEntity: drawing through its parent's matrix, shader handling, setShader's reference
 * counting and the order it reaches children, and bounding-box merging. planeEntity gives each
 * entity a translate-then-scale transform around a plane mesh. Render pushes each entity's matrix
 * while its children draw and pops it again, so the stack must end empty with the identity matrix.
 * An override shader in RenderOptions replaces the shader of every entity in the tree. setShader
 * adjusts the shaders' referenceCount and loads and configures an unloaded entity that has a mesh.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MeshEntity.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "SceneHelpers.h"
#include "Transform.h"

namespace {

MeshEntity* planeEntity(Shader* shader, float x, float scale) {
    auto* t = new Transform();
    t->translate(x, 0, 0, false);
    t->scale(scale, scale, 1, false);
    return new MeshEntity(makePlaneMesh(), t, shader);
}

class MeshEntityDrawing : public testing::Test {
protected:
    MatrixStack ms;
    RenderOptions ro;
    WindowSize size{0, 0};
    void SetUp() override {
        ensureGlContext();
        size = clearWindow(0, 0, 0);
    }
};

}  // namespace

TEST_F(MeshEntityDrawing, ChildrenDrawUnderTheParentsMatrix) {
    // The parent's plane is scaled to 0.2 and centred at -0.5; its child is offset 4 parent units
    // to the right.
    MeshEntity* parent = planeEntity(new FlatShader(1, 0, 0), -0.5f, 0.2f);
    MeshEntity* child = planeEntity(new FlatShader(0, 0, 1), 4, 1);  // 4 parent units = 0.8 on screen
    parent->addChild(child);
    parent->load();
    EXPECT_TRUE(child->loaded);
    parent->render(&ms, &ro);
    EXPECT_TRUE(near(pixelAtNdc(size, -0.5f, 0), 255, 0, 0)) << describe(pixelAtNdc(size, -0.5f, 0));
    EXPECT_TRUE(near(pixelAtNdc(size, 0.3f, 0), 0, 0, 255)) << describe(pixelAtNdc(size, 0.3f, 0));
    // x = 0.7 lies past both planes, so it must stay at the black clear colour.
    EXPECT_TRUE(near(pixelAtNdc(size, 0.7f, 0), 0, 0, 0));
    // An empty stack and an identity matrix show that every push during render was popped.
    EXPECT_TRUE(ms.stack.empty());
    EXPECT_EQ(ms.currentModelMatrix, glm::mat4(1.0f));

    // An override shader draws every entity of the tree.
    auto* green = new FlatShader(0, 1, 0);
    ro.overrideShader = green;
    clearWindow(0, 0, 0);
    parent->render(&ms, &ro);
    EXPECT_TRUE(near(pixelAtNdc(size, -0.5f, 0), 0, 255, 0));
    EXPECT_TRUE(near(pixelAtNdc(size, 0.3f, 0), 0, 255, 0));
    // After rendering, ro.shader is left pointing at the override shader.
    EXPECT_EQ(ro.shader, green);
    delete green;
    delete child;
    delete parent;
}

TEST_F(MeshEntityDrawing, NullShaderReportsAndDrawsNothingAndNullArgumentsDoNothing) {
    MeshEntity* e = planeEntity(nullptr, 0, 0.5f);
    e->load();
    testing::internal::CaptureStdout();
    e->render(&ms, &ro);
    // A null shader prints its reason and draws nothing. Null stack or options arguments return
    // silently and push nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no shader\n\n");
    EXPECT_TRUE(near(pixelAtNdc(size, 0, 0), 0, 0, 0));
    testing::internal::CaptureStdout();
    e->render(nullptr, &ro);
    e->render(&ms, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(ms.stack.empty());

    // Without a mesh the entity still chooses the shader and draws its children.
    auto* holder = new MeshEntity(nullptr, new Transform(), nullptr);
    auto* red = new FlatShader(1, 0, 0);
    MeshEntity* child = planeEntity(red, 0, 0.5f);
    holder->addChild(child);
    holder->transform->translate(0.5f, 0, 0, false);
    holder->load();
    holder->render(&ms, &ro);
    // The holder is moved by 0.5, so red at 0.5 shows its transform was applied to the child even
    // though the holder has no mesh.
    EXPECT_TRUE(near(pixelAtNdc(size, 0.5f, 0), 255, 0, 0));
    delete child;
    delete holder;
    delete e;
}

TEST(MeshEntityShaderTest, SetShaderRules) {
    ensureGlContext();
    MeshEntity* e = planeEntity(nullptr, 0, 1);
    // Setting a null shader neither fails nor loads the entity.
    e->setShader(nullptr, true);
    EXPECT_EQ(e->shader, nullptr);
    EXPECT_FALSE(e->loaded);

    // A shader that has not been compiled is refused with this message, and the entity keeps its
    // previous shader, which is null.
    Shader uncompiled(true);
    try {
        e->setShader(&uncompiled, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& x) {
        EXPECT_STREQ(x.what(), "shader not compiled; cannot setShader");
    }
    EXPECT_EQ(e->shader, nullptr);

    auto* first = new FlatShader(1, 0, 0);
    first->referenceCount = 1;  // held by the test too
    e->setShader(first, true);  // unloaded entity with a mesh: loads and configures
    EXPECT_TRUE(e->loaded);
    EXPECT_EQ(first->referenceCount, 2);
    GLint enabled = 0;
    // An enabled position attribute in the mesh's vertex array shows that configure ran as part of
    // setShader.
    glBindVertexArray(e->mesh->vaoId);
    glGetVertexAttribiv(first->aVertexPositionLocation, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    // Setting the same shader again leaves the count unchanged.
    e->setShader(first, true);
    EXPECT_EQ(first->referenceCount, 2);

    auto* second = new FlatShader(0, 1, 0);
    e->setShader(second, true);  // loaded entity: swapped, not configured
    EXPECT_EQ(e->shader, second);
    EXPECT_EQ(first->referenceCount, 1);
    EXPECT_EQ(second->referenceCount, 1);
    delete e;  // releases second, which goes
    EXPECT_EQ(first->referenceCount, 1);
    delete first;
}

TEST(MeshEntityShaderTest, SetShaderOnChildrenGoesBottomUp) {
    ensureGlContext();
    struct Logged : MeshEntity {
        std::string name;
        std::vector<std::string>* log;
        Logged(std::string n, std::vector<std::string>* l)
            : MeshEntity(nullptr, new Transform(), nullptr), name(std::move(n)), log(l) {}
        void setShader(Shader* s, bool configure) override {
            log->push_back(name);
            MeshEntity::setShader(s, configure);
        }
    };
    std::vector<std::string> log;
    Logged root("root", &log), a("a", &log), a1("a1", &log), b("b", &log);
    root.addChild(&a);
    a.addChild(&a1);
    root.addChild(&b);
    FlatShader* s = new FlatShader(1, 1, 1);
    // The log comes out a1, a, b, root, so each entity's children get the shader before it does.
    // The count of 4 is one reference for each entity.
    root.setShaderOnChildren(s);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a", "b", "root"}));
    EXPECT_EQ(s->referenceCount, 4);
    for (Logged* e : {&root, &a, &a1, &b}) {
        // These entities live on the stack, and an entity releases its shader when deleted (as
        // delete e shows above), so their shaders are cleared before s is deleted.
        e->shader = nullptr;
    }
    delete s;
}

TEST(MeshEntityBoxTest, MergesChildBoxesInMeshCoordinates) {
    ensureGlContext();
    // Each mesh spans x to x + w and 0 to 1, so for example a parent at 0 to 4 and a child at -2
    // to 1 merge to -2 to 4, a width of 6.
    auto box = [](float x, float w) {
        auto* mesh = new QuadMesh();
        mesh->pushVert(Vertex(x, 0, 0));
        mesh->pushVert(Vertex(x + w, 1, 0));
        return mesh;
    };
    const struct {
        float x, w, childX, childW, expectX, expectW;
    } cases[] = {
        {0, 4, -2, 3, -2, 6},  // reaches out on the low side
        {0, 4, 1, 1, 0, 4},    // wholly inside
        {0, 4, 3, 5, 0, 8},    // reaches out on the high side
    };
    for (const auto& c : cases) {
        MeshEntity parent(box(c.x, c.w), new Transform(), nullptr);
        MeshEntity child(box(c.childX, c.childW), new Transform(), nullptr);
        // Even with the child moved by 100, the merged box is unchanged, so only mesh coordinates
        // count.
        child.transform->translate(100, 0, 0, false);  // transforms play no part
        parent.addChild(&child);
        kel::Box b = parent.calcBoundingBox();
        EXPECT_FLOAT_EQ(b.x, c.expectX);
        EXPECT_FLOAT_EQ(b.width, c.expectW);
        EXPECT_FLOAT_EQ(b.height, 1);
    }
}
