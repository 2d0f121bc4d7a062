/*
 * Checks how light uniform names are built and when configureLights sends light data to a lit
 * shader. getArrayUniformName is tested on its own with plain strings. The LightUpload fixture
 * makes a lit shader current, a mesh, and a light list that RenderOptions points at, so every test
 * runs configureLights against real uniforms and reads them back from GL. scribble writes marker
 * values into one light entry, and a later read tells whether configureLights sent that entry
 * again or left it alone.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "Entity.h"
#include "LightUniforms.h"
#include "PointLight.h"
#include "SceneHelpers.h"
#include "Transform.h"
#include "TriMesh.h"

// Only the first empty bracket pair is filled, so "a[][]" with 2 gives "a[2][]". The last case
// checks that an index past 32 bits is printed in full.
TEST(LightUniformNameTest, IndexGoesBeforeTheFirstClosingBracket) {
    const struct {
        const char* name;
        unsigned long index;
        const char* expected;
    } cases[] = {{"lights[].type", 3, "lights[3].type"},
                 {"lights[].position", 0, "lights[0].position"},
                 {"a[][]", 2, "a[2][]"},
                 {"x[]", 4294967296ul, "x[4294967296]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(getArrayUniformName(c.name, c.index), c.expected);
    }
    // A name with no brackets must throw runtime_error with exactly this text; FAIL fails the test
    // if nothing is thrown.
    try {
        getArrayUniformName("lights", 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "string not an array reference");
    }
}

namespace {

// The fixture owns the shader, the mesh and every Light pushed into lights, and TearDown deletes
// them all. options.lights points at this vector, so lights a test pushes are the ones
// configureLights sees.
class LightUpload : public testing::Test {
protected:
    Shader* shader = nullptr;
    TriMesh* mesh = nullptr;
    std::vector<Light*> lights;
    RenderOptions options;

    void SetUp() override {
        ensureGlContext();
        shader = makeLitShader();
        ASSERT_NE(shader->programId, 0u);
        // glUniform calls act on the current program, so scribble and the forced numLights values
        // only land in this shader while it is in use.
        glUseProgram(shader->programId);
        mesh = new TriMesh();
        options.lights = &lights;
        options.shader = shader;
    }
    void TearDown() override {
        for (Light* l : lights) delete l;
        delete mesh;
        delete shader;
    }
    GLint loc(const std::string& name) { return glGetUniformLocation(shader->programId, name.c_str()); }
    int intUniform(const std::string& name) {
        // -7 stays in v if the read fails, so a failed read cannot pass for a real value.
        GLint v = -7;
        glGetUniformiv(shader->programId, loc(name), &v);
        return v;
    }
    float floatUniform(const std::string& name) {
        GLfloat v = -7;
        glGetUniformfv(shader->programId, loc(name), &v);
        return v;
    }
    glm::vec3 vecUniform(const std::string& name) {
        GLfloat v[3] = {-7, -7, -7};
        glGetUniformfv(shader->programId, loc(name), v);
        return glm::vec3(v[0], v[1], v[2]);
    }
    // Overwrites every uniform of entry i, so a later read shows whether anything was sent.
    void scribble(int i) {
        std::string e = "lights[" + std::to_string(i) + "].";
        // Type 9 and -1 are values no test sends, so checking the type alone is enough to tell
        // whether the entry was overwritten.
        glUniform1i(loc(e + "type"), 9);
        glUniform3f(loc(e + "position"), -1, -1, -1);
        glUniform3f(loc(e + "intensities"), -1, -1, -1);
        glUniform1f(loc(e + "ambientCoefficient"), -1);
        glUniform1f(loc(e + "attenuation"), -1);
        glUniform1f(loc(e + "cutoff"), -1);
    }
    bool scribbled(int i) { return intUniform("lights[" + std::to_string(i) + "].type") == 9; }
};

}  // namespace

TEST_F(LightUpload, FirstDrawSendsEverythingThenOnlyChanges) {
    lights.push_back(new PointLight({1, 2, 3}, {0.5f, 0.6f, 0.7f}, 0.1f, 0.2f, 0.3f));
    configureLights(&options, mesh);
    EXPECT_EQ(intUniform("numLights"), 1);
    EXPECT_EQ(options.lastLightCount, 1);
    EXPECT_EQ(intUniform("lights[0].type"), 0);
    EXPECT_EQ(vecUniform("lights[0].position"), glm::vec3(1, 2, 3));
    EXPECT_EQ(vecUniform("lights[0].intensities"), glm::vec3(0.5f, 0.6f, 0.7f));
    EXPECT_FLOAT_EQ(floatUniform("lights[0].ambientCoefficient"), 0.1f);
    EXPECT_FLOAT_EQ(floatUniform("lights[0].attenuation"), 0.2f);
    EXPECT_FLOAT_EQ(floatUniform("lights[0].cutoff"), 0.3f);

    // Nothing is dirty on the second call, so nothing is sent: the scribble and the forced count
    // of 4 both survive, because the count is only sent when it differs from lastLightCount.
    scribble(0);
    glUniform1i(loc("numLights"), 4);
    configureLights(&options, mesh);
    EXPECT_TRUE(scribbled(0));
    EXPECT_EQ(intUniform("numLights"), 4);

    lights[0]->attenuation = 0.9f;  // one value changed: all six go again
    configureLights(&options, mesh);
    // The scribbled type is gone, so the whole entry was sent again, not just attenuation.
    EXPECT_FALSE(scribbled(0));
    EXPECT_FLOAT_EQ(floatUniform("lights[0].attenuation"), 0.9f);
    EXPECT_EQ(vecUniform("lights[0].position"), glm::vec3(1, 2, 3));
}

// The light's local position (1, 0, 0) plus the parent's move of 10 gives world (11, 0, 0). The
// light is detached before the parent goes out of scope.
TEST_F(LightUpload, MovingTheParentSendsTheNewWorldPosition) {
    Entity parent;
    parent.transform = new Transform();
    auto* light = new PointLight({1, 0, 0}, {1, 1, 1}, 0, 0, 0);
    parent.addChild(light);
    lights.push_back(light);
    configureLights(&options, mesh);
    parent.transform->translate(10, 0, 0, true);
    configureLights(&options, mesh);
    EXPECT_EQ(vecUniform("lights[0].position"), glm::vec3(11, 0, 0));
    parent.removeChild(light);
}

// A non-mesh node sends nothing and leaves the light dirty. A null list sets lastLightCount to 0.
// An empty list sends nothing, so the forced count of 3 stays.
TEST_F(LightUpload, NothingForANodeThatIsNotAMeshOrAnEmptyList) {
    lights.push_back(new PointLight({1, 2, 3}, {1, 1, 1}, 0, 0, 0));
    scribble(0);
    Entity notAMesh;
    configureLights(&options, &notAMesh);
    EXPECT_TRUE(scribbled(0));
    EXPECT_TRUE(lights[0]->dirty);

    options.lights = nullptr;
    configureLights(&options, mesh);
    EXPECT_EQ(options.lastLightCount, 0);

    std::vector<Light*> none;
    options.lights = &none;
    glUniform1i(loc("numLights"), 3);
    configureLights(&options, mesh);
    EXPECT_EQ(intUniform("numLights"), 3);
    options.lights = &lights;
}

TEST_F(LightUpload, AtMostFiveLightsAreClaimed) {
    for (int i = 0; i < 7; ++i) lights.push_back(new PointLight({float(i), 0, 0}, {1, 1, 1}, 0, 0, 0));
    configureLights(&options, mesh);
    // The count stops at 5 with seven lights. lights[4] holds (4, 0, 0), which shows the first
    // five lights are taken in list order.
    EXPECT_EQ(intUniform("numLights"), 5);
    EXPECT_EQ(vecUniform("lights[4].position"), glm::vec3(4, 0, 0));
}
