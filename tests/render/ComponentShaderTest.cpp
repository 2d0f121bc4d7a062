/*
 * Tests BaseComponentShader, which builds one program from an ordered list of ShaderComponents and
 * an optional geometry component. Each test checks one part of that: silence of the compile report
 * on stdout, link status, which uniforms and attributes survive linking, which program receives
 * the matrices, when matrices are re-sent, and which components the shader deletes. The fixture
 * supplies a matrix stack and render options whose light list is an empty vector; draw() makes the
 * given shader the options' shader and renders a mesh over a black window. Test components append
 * to a shared string log on clean and on destruction, so call order can be compared as a list.
 */
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "ComponentDrawHelpers.h"
#include "DrawHelpers.h"
#include "MatrixStack.h"
#include "MeshEntity.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "RenderOptions.h"
#include "ShaderComponentDiffuse.h"
#include "ShaderComponentGeometry.h"
#include "ShaderComponentHsv.h"
#include "ShaderComponentTexture.h"
#include "Transform.h"
#include "TriMesh.h"

namespace {

// Declares and reads all four matrices, so none of them is optimised away.
Shader* makeMatrixProbeShader() {
    return new Shader(
        "#version 150\n"
        "in vec3 aVertexPosition;\n"
        "uniform mat4 modelMat;\n"
        "uniform mat4 viewMat;\n"
        "uniform mat4 projectionMat;\n"
        "uniform mat4 MVP;\n"
        "void main(){ gl_Position = (modelMat + viewMat + projectionMat + MVP) * vec4(aVertexPosition, 1.0); }\n",
        std::string("#version 150\n"
                    "out vec4 outColor;\n"
                    "void main(){ outColor = vec4(1); }\n"),
        true);
}

// Records its clean and its destruction in a shared log.
class LoggingComponent : public ShaderComponent {
public:
    // Prefix for this component's log entries, as in "clean first" or "delete a".
    std::string name;
    // Not owned; the destructor writes to it, so the vector must outlive the component.
    std::vector<std::string>* log;
    // Returned verbatim as the fragment body; empty by default, so the component adds no code
    // unless a test injects a statement.
    std::string body;
    LoggingComponent(BaseComponentShader* owner, std::string name, std::vector<std::string>* log,
                     std::string body = "")
        : ShaderComponent(owner), name(std::move(name)), log(log), body(std::move(body)) {}
    // Runs when the owning shader deletes its components, letting tests compare deletion order and
    // spot skipped entries.
    ~LoggingComponent() override { log->push_back("delete " + name); }
    std::string vertexDeclarations() override { return ""; }
    std::string fragmentDeclarations() override { return ""; }
    std::string vertexBody() override { return ""; }
    std::string fragmentBody() override { return body; }
    std::string outColorModifier() override { return ""; }
    void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
    // Logs every call, whether or not the shader is dirty.
    void clean(MatrixStack*, RenderOptions*, NodeRenderable*) override { log->push_back("clean " + name); }
};

// Passes each triangle through, swapping the colour's channels so that its
// presence shows in the pixels.
class SwizzlingGeometry : public ShaderComponentGeometry {
public:
    // Optional; left null, clean records nothing.
    std::vector<std::string>* log = nullptr;
    // Set to true on destruction; the instances live on the stack, so this shows whether the
    // shader tried to delete them.
    bool* deleted = nullptr;
    ~SwizzlingGeometry() override {
        if (deleted != nullptr) {
            *deleted = true;
        }
    }
    // Reads the vertex stage's *Geo outputs and re-emits each vertex under the fragment-stage
    // names. The .gbra swizzle moves green into red, blue into green and red into blue, so a pure
    // red vertex (1, 0, 0) reaches the fragment stage as blue (0, 0, 1).
    std::string geometrySource() override {
        return "#version 150\n"
               "layout(triangles) in;\n"
               "layout(triangle_strip, max_vertices = 3) out;\n"
               "in vec3 fragVertGeo[];\n"
               "in vec3 fragNormalGeo[];\n"
               "in vec4 fragColorGeo[];\n"
               "in vec2 fragUVGeo[];\n"
               "out vec3 fragVert;\n"
               "out vec3 fragNormal;\n"
               "out vec4 fragColor;\n"
               "out vec2 fragUV;\n"
               "void main(){\n"
               "\tfor(int i = 0; i < 3; i++){\n"
               "\t\tfragVert = fragVertGeo[i];\n"
               "\t\tfragNormal = fragNormalGeo[i];\n"
               "\t\tfragColor = fragColorGeo[i].gbra;\n"
               "\t\tfragUV = fragUVGeo[i];\n"
               "\t\tgl_Position = gl_in[i].gl_Position;\n"
               "\t\tEmitVertex();\n"
               "\t}\n"
               "\tEndPrimitive();\n"
               "}\n";
    }
    std::string vertexDeclarations() override { return ""; }
    std::string vertexBody() override { return ""; }
    void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
    void clean(MatrixStack*, RenderOptions*, NodeRenderable*) override {
        if (log != nullptr) {
            log->push_back("clean geometry");
        }
    }
};

class ComponentShaders : public ::testing::Test {
protected:
    MatrixStack matrixStack;
    RenderOptions options;
    // Owned by the fixture; SetUp points options.lights at it, so it must live as long as options.
    std::vector<Light*> lights;

    void SetUp() override {
        // Every test issues GL calls, which need a current context first.
        ensureGlContext();
        options.lights = &lights;
    }

    // Compiles with standard output captured and returns what was printed.
    static std::string compileQuietly(BaseComponentShader* shader) {
        // Compile reports go to standard output, so an empty capture means the shader compiled
        // without printing anything.
        testing::internal::CaptureStdout();
        shader->compileShader();
        return testing::internal::GetCapturedStdout();
    }

    static bool linked(GLuint program) {
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        // Program 0 is rejected outright, since querying it leaves status at GL_FALSE without
        // saying why.
        return program != 0 && status == GL_TRUE;
    }

    // Draws the mesh with the shader over a black window; returns the window size.
    WindowSize draw(MeshInterface* mesh, Shader* shader) {
        // The mesh is cleaned and its attributes bound to this shader's locations before the
        // window is cleared and the mesh rendered with the options.
        options.shader = shader;
        mesh->clean();
        mesh->configureDefaultVertexAttributes(shader);
        WindowSize size = clearWindow(0, 0, 0);
        mesh->render(&matrixStack, &options);
        return size;
    }
};

// Unbinds the program before unloading, so it is not current when it is unloaded, then deletes the
// shader.
void release(Shader* shader) {
    glUseProgram(0);
    shader->unload();
    delete shader;
}

// glm matrices are column-major: [c][r] is column c, row r, and each of the 16 entries is checked
// to within 1e-5.
void expectMatrixEq(const glm::mat4& actual, const glm::mat4& expected, const std::string& what) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
        }
    }
}

}  // namespace

// With no components the base program alone decides the colour; near() ignores alpha, and
// tolerance 0 demands exact white.
TEST_F(ComponentShaders, EmptyListLinksSilentlyAndDrawsOpaqueWhite) {
    BaseComponentShader* shader = new BaseComponentShader(true);
    EXPECT_EQ(compileQuietly(shader), "");
    EXPECT_TRUE(shader->isCompiled);
    EXPECT_TRUE(shader->loaded);
    EXPECT_TRUE(linked(shader->programId));

    QuadMesh* plane = makePlaneMesh();  // random corner colours, which must not show
    WindowSize size = draw(plane, shader);
    Rgba got = pixelAtNdc(size, 0.3f, -0.4f);
    EXPECT_TRUE(near(got, 255, 255, 255, 0)) << describe(got);
    delete plane;
    release(shader);
}

// Uniform locations for textureSampler[4] and lights[4].cutoff exist only if those arrays have at
// least five elements that the linker keeps active.
TEST_F(ComponentShaders, LevelListCompilesAndLinksSilently) {
    BaseComponentShader* shader = new BaseComponentShader(true);
    shader->components = {new ShaderComponentTexture(shader), new ShaderComponentDiffuse(shader),
                          new ShaderComponentHsv(shader)};
    EXPECT_EQ(compileQuietly(shader), "");
    EXPECT_TRUE(linked(shader->programId));
    // No geometry component was set, so no geometry stage is built.
    EXPECT_FALSE(shader->hasGeometryShader);
    // Every attribute feeds the lit, textured colour, so none is optimised away.
    EXPECT_GE(shader->aVertexPositionLocation, 0);
    EXPECT_GE(shader->aVertexColorLocation, 0);
    EXPECT_GE(shader->aVertexNormalsLocation, 0);
    EXPECT_GE(shader->aVertexUVsLocation, 0);
    for (const char* uniform : {"MVP", "modelMat", "numTextures", "textureSampler[4]", "numLights",
                                "lights[4].cutoff", "hue", "saturation", "value"}) {
        EXPECT_NE(glGetUniformLocation(shader->programId, uniform), -1) << uniform;
    }
    release(shader);
}

TEST_F(ComponentShaders, CompilingAgainDropsTheOldProgramAndTakesTheCurrentList) {
    BaseComponentShader* shader = new BaseComponentShader(true);
    compileQuietly(shader);
    shader->components.push_back(new ShaderComponentHsv(shader));

    // Reloading rebuilds the stored texts: the new component is not in them yet.
    shader->unload();
    shader->load();
    // Kept so the test can later check that recompiling deletes this program name.
    const GLuint reloaded = shader->programId;
    ASSERT_TRUE(linked(reloaded));
    EXPECT_EQ(shader->fragSource.find("SHADER_COMPONENT_HSV"), std::string::npos);

    // Cleared here so that the check after compiling shows compileShader set the flag itself.
    shader->isDirty = false;
    EXPECT_EQ(compileQuietly(shader), "");
    // glIsProgram returns false for a deleted program name.
    EXPECT_FALSE(glIsProgram(reloaded)) << "the old program is deleted";
    EXPECT_TRUE(linked(shader->programId));
    EXPECT_NE(shader->fragSource.find("SHADER_COMPONENT_HSV"), std::string::npos);
    EXPECT_NE(glGetUniformLocation(shader->programId, "value"), -1);
    EXPECT_TRUE(shader->isDirty) << "a new program needs its matrices";
    release(shader);
}

TEST_F(ComponentShaders, BrokenComponentIsReportedAndTheShaderIsStillAccepted) {
    std::vector<std::string> log;
    BaseComponentShader* shader = new BaseComponentShader(true);
    shader->components.push_back(new LoggingComponent(shader, "broken", &log, "modFrag = undeclared;\n"));
    const std::string report = compileQuietly(shader);
    // rfind with position 0 is a starts-with test: the report must open with the error header.
    EXPECT_EQ(report.rfind("\tERROR: Shader could not be compiled.\n\n", 0), 0u) << report;
    EXPECT_NE(report.find("modFrag = undeclared;"), std::string::npos) << "the failing source is printed";
    // The failed compile still leaves the shader marked compiled and loaded, which is why
    // setShader below accepts it.
    EXPECT_TRUE(shader->isCompiled);
    EXPECT_TRUE(shader->loaded);

    MeshEntity entity(nullptr, new Transform(), nullptr);
    EXPECT_NO_THROW(entity.setShader(shader, false));
    EXPECT_EQ(entity.shader, shader);
    // The program is unbound before unloading, as in release().
    glUseProgram(0);
    shader->unload();  // the entity deletes it
}

// configureUniforms of one shader writes the matrices into the program of options.shader, not into
// its own.
TEST_F(ComponentShaders, MatricesGoToTheProgramOfTheOptionsShader) {
    BaseComponentShader* own = new BaseComponentShader(true);
    compileQuietly(own);
    Shader* probe = makeMatrixProbeShader();
    ASSERT_TRUE(linked(probe->programId));

    // Translation, rotation, look-at and perspective give matrices with no symmetry, so a
    // transposed or swapped upload fails the comparison.
    const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)), 0.7f, glm::vec3(0, 0, 1));
    const glm::mat4 view = glm::lookAt(glm::vec3(4, 5, 6), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(0.9f, 1.5f, 0.1f, 50.0f);
    matrixStack.currentModelMatrix = model;
    matrixStack.setViewMatrix(view);
    matrixStack.setProjectionMatrix(projection);

    options.shader = probe;
    glUseProgram(probe->programId);
    own->configureUniforms(&matrixStack, &options, nullptr);

    expectMatrixEq(uniformMatrix(probe->programId, "modelMat"), model, "modelMat");
    expectMatrixEq(uniformMatrix(probe->programId, "viewMat"), view, "viewMat");
    expectMatrixEq(uniformMatrix(probe->programId, "projectionMat"), projection, "projectionMat");
    // MVP is expected as projection × view × model, the order in which glm applies model first.
    expectMatrixEq(uniformMatrix(probe->programId, "MVP"), projection * view * model, "MVP");
    // Uniforms read zero after linking until set, so an all-zero MVP shows nothing was sent to the
    // sender's own program.
    expectMatrixEq(uniformMatrix(own->programId, "MVP"), glm::mat4(0.0f), "the sender's own MVP");
    release(probe);
    release(own);
}

TEST_F(ComponentShaders, CleanSendsMatricesOnlyWhileDirtyAndRunsEveryComponentInOrder) {
    std::vector<std::string> log;
    SwizzlingGeometry geometry;
    geometry.log = &log;
    BaseComponentShader* shader = new BaseComponentShader(true);
    shader->components = {new LoggingComponent(shader, "first", &log), new LoggingComponent(shader, "second", &log)};
    shader->geometryComponent = &geometry;
    Shader* probe = makeMatrixProbeShader();
    options.shader = probe;
    glUseProgram(probe->programId);

    const glm::mat4 first = glm::translate(glm::mat4(1), glm::vec3(1, 0, 0));
    const glm::mat4 second = glm::translate(glm::mat4(1), glm::vec3(0, 2, 0));
    matrixStack.currentModelMatrix = first;
    // A freshly made shader starts dirty, so the first clean sends matrices.
    ASSERT_TRUE(shader->isDirty);
    shader->clean(&matrixStack, &options, nullptr);
    EXPECT_FALSE(shader->isDirty);
    expectMatrixEq(uniformMatrix(probe->programId, "modelMat"), first, "first clean");
    // Components run in list order and the geometry component last.
    EXPECT_EQ(log, (std::vector<std::string>{"clean first", "clean second", "clean geometry"}));

    matrixStack.currentModelMatrix = second;
    shader->clean(&matrixStack, &options, nullptr);
    // Not dirty, so the new model matrix is not sent and the probe still holds the first one.
    expectMatrixEq(uniformMatrix(probe->programId, "modelMat"), first, "clean while not dirty");
    // Three entries per clean over two cleans gives six.
    EXPECT_EQ(log.size(), 6u) << "components run at every clean";

    // Marking one component dirty makes the owning shader send matrices again at the next clean,
    // as the second matrix below shows.
    shader->components[1]->makeDirty();
    shader->clean(&matrixStack, &options, nullptr);
    expectMatrixEq(uniformMatrix(probe->programId, "modelMat"), second, "clean after makeDirty");

    shader->geometryComponent = nullptr;
    release(probe);
    // Cleared so that only the destructor's entries are compared.
    log.clear();
    delete shader;
    EXPECT_EQ(log, (std::vector<std::string>{"delete first", "delete second"}));
}

TEST_F(ComponentShaders, DestructorDeletesComponentsInOrderSkipsNullAndLeavesTheGeometry) {
    std::vector<std::string> log;
    bool geometryDeleted = false;
    SwizzlingGeometry geometry;
    geometry.deleted = &geometryDeleted;
    BaseComponentShader* shader = new BaseComponentShader(true);
    // The null entry in the middle is skipped, and the two components are deleted in list order.
    shader->components = {new LoggingComponent(shader, "a", &log), nullptr, new LoggingComponent(shader, "b", &log)};
    shader->geometryComponent = &geometry;
    delete shader;
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
    // The geometry component is not deleted by the shader's destructor.
    EXPECT_FALSE(geometryDeleted);
}

TEST_F(ComponentShaders, GeometryStageLinksAndDrawsThroughIt) {
    SwizzlingGeometry geometry;
    BaseComponentShader* shader = new BaseComponentShader(true);
    shader->geometryComponent = &geometry;
    // Without textures the texture component passes the vertex colour on.
    shader->components.push_back(new ShaderComponentTexture(shader));
    EXPECT_EQ(compileQuietly(shader), "");
    EXPECT_TRUE(shader->hasGeometryShader);
    // The geometry stage's source is exactly the component's text, unchanged.
    EXPECT_EQ(shader->geomSource, geometry.geometrySource());
    ASSERT_TRUE(linked(shader->programId));

    TriMesh* triangle = new TriMesh();
    // The triangle spans the bottom edge and the top centre, so the sample at (0, -0.5) lies
    // inside it.
    for (const glm::vec2& p : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(0, 1)}) {
        Vertex v(p.x, p.y, 0);
        v.red = 1;
        v.green = 0;
        v.blue = 0;
        triangle->pushVert(v);
    }
    WindowSize size = draw(triangle, shader);
    Rgba got = pixelAtNdc(size, 0, -0.5f);
    // Red (255, 0, 0) after .gbra becomes (0, 0, 255); any other result means the geometry stage
    // was bypassed.
    EXPECT_TRUE(near(got, 0, 0, 255, 0)) << "red passed through .gbra: " << describe(got);
    delete triangle;
    shader->geometryComponent = nullptr;
    release(shader);
}
