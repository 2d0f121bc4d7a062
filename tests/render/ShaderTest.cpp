/*
 * Runs Shader against a live GL context through its whole life. Construction from two source texts
 * or from a path pair compiles and links. A failed stage or link is reported on standard output,
 * and attribute locations are looked up afterwards, with -1 for any attribute a shader does not
 * use. load and unload may be repeated. unload deletes the program, resets the locations and marks
 * the shader dirty. clean passes configureUniforms through only while the shader is dirty, and
 * deleting a shader takes its program with it. Standard output is captured around construction so
 * that the report format can be compared.
 */
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "BlurShader.h"
#include "DepthMapShader.h"
#include "GlTestContext.h"
#include "Shader.h"
#include "ShaderComponentTexture.h"

namespace {

// Uses position and colour only, so the normals and UV locations stay -1.
const std::string passVertex =
    "#version 150\n"
    "in vec3 aVertexPosition;\n"
    "in vec4 aVertexColor;\n"
    "out vec4 color;\n"
    "void main(){ color = aVertexColor; gl_Position = vec4(aVertexPosition, 1.0); }\n";
const std::string passFragment =
    "#version 150\n"
    "in vec4 color;\n"
    "out vec4 outColor;\n"
    "void main(){ outColor = color; }\n";
// The undeclared name makes the fragment compile fail, and the log is expected to mention it.
const std::string brokenFragment =
    "#version 150\n"
    "out vec4 outColor;\n"
    "void main(){ outColor = undeclared; }\n";
// Compiles, but a program cannot link without main.
const std::string vertexWithoutMain =
    "#version 150\n"
    "in vec3 aVertexPosition;\n"
    "vec4 f(){ return vec4(aVertexPosition, 1.0); }\n";

const std::string reportHead = "\tERROR: Shader could not be compiled.\n\n";

class Shaders : public ::testing::Test {
protected:
    // Every test needs a current GL context before any shader is made.
    void SetUp() override { ensureGlContext(); }
};

// Counts the uniform uploads that clean lets through.
class CountingShader : public Shader {
public:
    int configured = 0;
    CountingShader() : Shader(passVertex, passFragment, true) {}
    // Counts calls instead of setting uniforms, so clean can be called with null arguments.
    void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override { ++configured; }
};

}  // namespace

TEST_F(Shaders, GoodSourcesLinkSilentlyAndFindTheirAttributes) {
    testing::internal::CaptureStdout();
    Shader shader(passVertex, passFragment, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(shader.loaded);
    EXPECT_TRUE(shader.isCompiled);
    // A newly linked shader is dirty, so its first clean uploads uniforms.
    EXPECT_TRUE(shader.isDirty);
    EXPECT_NE(shader.programId, 0u);
    EXPECT_EQ(glIsProgram(shader.programId), GL_TRUE);
    EXPECT_NE(shader.aVertexPositionLocation, -1);
    EXPECT_NE(shader.aVertexColorLocation, -1);
    EXPECT_EQ(shader.aVertexNormalsLocation, -1);
    EXPECT_EQ(shader.aVertexUVsLocation, -1);
    shader.unload();
}

TEST_F(Shaders, FailedStageReportsSourceAndLogAndLinksWithoutIt) {
    testing::internal::CaptureStdout();
    Shader shader(passVertex, brokenFragment, true);
    std::string out = testing::internal::GetCapturedStdout();

    // Message, source and log, and nothing else: the link of the vertex stage alone succeeds.
    std::string head = reportHead + brokenFragment + "\n\n\t";
    // Report layout: the fixed message and a blank line, the failed source, a blank line and a
    // tab, and then the compiler log, which ends in a newline.
    ASSERT_EQ(out.substr(0, head.size()), head);
    std::string log = out.substr(head.size());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    EXPECT_NE(log.find("undeclared"), std::string::npos) << log;
    // The search starts at 1 so that the report already at position 0 is not counted.
    EXPECT_EQ(out.find(reportHead, 1), std::string::npos) << "reported twice";

    // The program linked from the vertex stage alone, so it is still compiled and loaded, with
    // real locations.
    EXPECT_TRUE(shader.isCompiled);
    EXPECT_TRUE(shader.loaded);
    EXPECT_NE(shader.programId, 0u);
    EXPECT_NE(shader.aVertexPositionLocation, -1);
    shader.unload();
}

// A link failure prints only the driver's log. The shader is still loaded and compiled, but has
// program 0 and every location at -1.
TEST_F(Shaders, FailedLinkPrintsTheBareLogAndLeavesNoProgram) {
    testing::internal::CaptureStdout();
    Shader shader(vertexWithoutMain, passFragment, true);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.find("ERROR: Shader could not be compiled"), std::string::npos);
    EXPECT_FALSE(out.empty());
    // The driver's own text: no tab, no message and no newline of ours around it.
    EXPECT_NE(out.front(), '\t');
    EXPECT_NE(out.find("main"), std::string::npos) << out;

    EXPECT_TRUE(shader.loaded);
    EXPECT_TRUE(shader.isCompiled);
    EXPECT_EQ(shader.programId, 0u);
    EXPECT_EQ(shader.aVertexPositionLocation, -1);
    EXPECT_EQ(shader.aVertexColorLocation, -1);
    EXPECT_EQ(shader.aVertexNormalsLocation, -1);
    EXPECT_EQ(shader.aVertexUVsLocation, -1);

    // Cleared so that the check below shows unload sets it even when there is no program.
    shader.isDirty = false;
    shader.unload();
    EXPECT_FALSE(shader.loaded);
    EXPECT_EQ(shader.programId, 0u);
    EXPECT_TRUE(shader.isDirty);
}

// The path has no extension; ".vert" and ".frag" are appended to it. The open-error text takes the
// place of the missing vertex source, so it fails to compile and its report shows that text as the
// source.
TEST_F(Shaders, MissingFilePairCompilesTheFileErrorAsItsSource) {
    std::string dir = makeTempDir();
    std::ofstream(dir + "/only.frag") << passFragment;
    testing::internal::CaptureStdout();
    Shader shader(dir + "/only", false, true);
    std::string out = testing::internal::GetCapturedStdout();

    std::string head = reportHead + "\tERROR: file \"" + dir + "/only.vert\" could not be opened for reading.\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    EXPECT_TRUE(shader.loaded);
    // The fragment stage still compiled.
    EXPECT_TRUE(shader.isCompiled);
    shader.unload();
}

TEST_F(Shaders, FilePairIsReadAndCompiled) {
    std::string dir = makeTempDir();
    std::ofstream(dir + "/pass.vert") << passVertex;
    std::ofstream(dir + "/pass.frag") << passFragment;
    testing::internal::CaptureStdout();
    Shader shader(dir + "/pass", false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.vertSource, passVertex);
    EXPECT_EQ(shader.fragSource, passFragment);
    EXPECT_FALSE(shader.hasGeometryShader);
    EXPECT_NE(shader.aVertexPositionLocation, -1);
    shader.unload();
}

// On a loaded shader, loadFromSource only stores the texts and clears isCompiled. The old program
// keeps running until an unload and load compile the new texts.
TEST_F(Shaders, LoadFromSourceOnALoadedShaderCompilesNothingUntilReloaded) {
    Shader shader(passVertex, passFragment, true);
    GLuint firstProgram = shader.programId;

    testing::internal::CaptureStdout();
    shader.loadFromSource(passVertex, brokenFragment);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.fragSource, brokenFragment);
    EXPECT_FALSE(shader.isCompiled);
    EXPECT_EQ(shader.programId, firstProgram);
    EXPECT_EQ(glIsProgram(firstProgram), GL_TRUE);

    shader.unload();
    EXPECT_EQ(glIsProgram(firstProgram), GL_FALSE);
    testing::internal::CaptureStdout();
    shader.load();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, reportHead.size()), reportHead);
    EXPECT_TRUE(shader.isCompiled);
    shader.unload();
}

TEST_F(Shaders, LoadAndUnloadAreIdempotent) {
    Shader shader(passVertex, passFragment, true);
    GLuint program = shader.programId;
    GLint position = shader.aVertexPositionLocation;
    // A second load on a loaded shader keeps the same program and locations.
    shader.load();
    EXPECT_EQ(shader.programId, program);
    EXPECT_EQ(shader.aVertexPositionLocation, position);

    shader.unload();
    EXPECT_EQ(shader.programId, 0u);
    EXPECT_EQ(shader.aVertexPositionLocation, -1);
    EXPECT_EQ(shader.aVertexColorLocation, -1);
    // Cleared so that any change from the repeated unload would show.
    shader.isDirty = false;
    shader.unload();
    EXPECT_FALSE(shader.loaded);
    EXPECT_FALSE(shader.isDirty) << "a second unload must change nothing";

    // The same sources build the program again.
    shader.load();
    EXPECT_NE(shader.programId, 0u);
    EXPECT_NE(shader.aVertexPositionLocation, -1);
    shader.unload();
}

// The first clean uploads and clears the dirty flag, and the second does nothing. makeDirty
// re-arms clean, and so does unload followed by load. The count therefore goes 1, then 2, then 3.
TEST_F(Shaders, CleanSendsUniformsOnlyWhileDirty) {
    CountingShader shader;
    shader.clean(nullptr, nullptr, nullptr);
    shader.clean(nullptr, nullptr, nullptr);
    EXPECT_EQ(shader.configured, 1);
    shader.makeDirty();
    shader.clean(nullptr, nullptr, nullptr);
    shader.clean(nullptr, nullptr, nullptr);
    EXPECT_EQ(shader.configured, 2);
    shader.unload();
    shader.load();
    shader.clean(nullptr, nullptr, nullptr);
    EXPECT_EQ(shader.configured, 3);
    shader.unload();
}

TEST_F(Shaders, SourcelessShaderIsNotCompiled) {
    Shader shader(true);
    EXPECT_FALSE(shader.isCompiled);
    EXPECT_FALSE(shader.loaded);
    EXPECT_EQ(shader.programId, 0u);
    EXPECT_TRUE(shader.vertSource.empty());
}

// Construction is captured to show that the fixed shaders print nothing. Each expects exact
// locations, with -1 for attributes it does not declare.
TEST_F(Shaders, FixedShadersCompileWithTheirAttributeLocations) {
    struct Case {
        const char* name;
        Shader* shader;
        GLint position, color, normals, uvs;
    };
    testing::internal::CaptureStdout();
    Case cases[] = {
        {"depth map", new DepthMapShader(), 1, -1, -1, -1},
        {"blur", new BlurShader(), 1, -1, -1, 2},
    };
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (Case& c : cases) {
        EXPECT_TRUE(c.shader->isCompiled) << c.name;
        EXPECT_TRUE(c.shader->autoRelease) << c.name;
        EXPECT_NE(c.shader->programId, 0u) << c.name;
        EXPECT_EQ(c.shader->aVertexPositionLocation, c.position) << c.name;
        EXPECT_EQ(c.shader->aVertexColorLocation, c.color) << c.name;
        EXPECT_EQ(c.shader->aVertexNormalsLocation, c.normals) << c.name;
        EXPECT_EQ(c.shader->aVertexUVsLocation, c.uvs) << c.name;
        c.shader->unload();
        delete c.shader;
    }
}

// A shader deleted while loaded deletes its program as unload does, for every
// kind of shader; one whose link failed has none and deletes nothing.
TEST_F(Shaders, DeletedWhileLoadedTakesItsProgramWithIt) {
    struct Case {
        const char* name;
        std::function<Shader*()> make;
    };
    // Makers run inside the capture, so that each shader's build output is taken up there.
    const Case cases[] = {
        {"two texts", [] { return new Shader(passVertex, passFragment, true); }},
        {"component shader",
         [] {
             auto* shader = new BaseComponentShader(true);
             shader->components.push_back(new ShaderComponentTexture(shader));
             shader->compileShader();
             return shader;
         }},
        {"depth map", [] { return new DepthMapShader(); }},
        {"blur", [] { return new BlurShader(); }},
        {"failed link", [] { return new Shader(vertexWithoutMain, passFragment, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        Shader* shader = c.make();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(shader->loaded);
        const GLuint program = shader->programId;
        // glIsProgram(0) is false, so the failed-link case expects false both before and after
        // deletion.
        EXPECT_EQ(glIsProgram(program), program != 0 ? GL_TRUE : GL_FALSE);
        delete shader;
        EXPECT_EQ(glIsProgram(program), GL_FALSE);
        // Deleting must raise no GL error, including for the shader that has no program.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Unloaded first, the shader has nothing left to delete, and the program the
// next shader gets (often under the same name) survives the first's deletion.
TEST_F(Shaders, DeletedAfterUnloadLeavesOtherProgramsAlone) {
    Shader* first = new Shader(passVertex, passFragment, true);
    first->unload();
    // Made after first's unload, so second may be given the same program name that first had.
    Shader second(passVertex, passFragment, true);
    delete first;
    EXPECT_EQ(glIsProgram(second.programId), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
