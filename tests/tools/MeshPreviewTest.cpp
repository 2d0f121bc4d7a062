/*
 * Renders meshes in an orthographic view down the z axis with a shader pair of its own. In mode 1
 * each pixel is red or green by the sign of the normal's z, and the test counts those pixels. In
 * mode 0 the mesh is lit and optionally textured, and the image is saved as a PNG under the build
 * folder. One Preview owns the program, vertex array and buffer for the whole test, and each draw
 * uploads its mesh again.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "AssetNames.h"
#include "GlTestContext.h"
#include "Kel.h"
#include "MeshData.h"
#include "Texture.h"

namespace {

const char* kVertex = "#version 150\n"
                      "in vec3 position;\n"
                      "in vec3 normal;\n"
                      "in vec2 uv;\n"
                      "uniform mat4 model;\n"
                      "uniform mat4 projection;\n"
                      "out vec3 worldNormal;\n"
                      "out vec2 fragUv;\n"
                      "void main(){\n"
                      "  worldNormal = mat3(model) * normal;\n"
                      "  fragUv = uv;\n"
                      "  gl_Position = projection * model * vec4(position, 1.0);\n"
                      "}\n";
// Shaded for looking, or the normal's z as the colour for checking.
const char* kFragment = "#version 150\n"
                        "in vec3 worldNormal;\n"
                        "in vec2 fragUv;\n"
                        "uniform int mode;\n"
                        "uniform int textured;\n"
                        "uniform sampler2D image;\n"
                        "out vec4 colour;\n"
                        "void main(){\n"
                        "  vec3 n = normalize(worldNormal);\n"
                        "  if (mode == 1) { colour = vec4(n.z > 0.0 ? 1.0 : 0.0, n.z <= 0.0 ? 1.0 : 0.0, 0.0, 1.0); return; }\n"
                        "  vec3 base = textured == 1 ? texture(image, fragUv).rgb : vec3(0.9);\n"
                        "  float light = 0.2 + 0.8 * max(0.0, dot(n, normalize(vec3(0.4, 0.5, 0.77))));\n"
                        "  colour = vec4(base * light, 1.0);\n"
                        "}\n";

// Compiles one shader stage and returns its name; the compile status is not read here.
GLuint stage(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

class Preview {
public:
    Preview() {
        program = glCreateProgram();
        glAttachShader(program, stage(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, stage(GL_FRAGMENT_SHADER, kFragment));
        // Attribute locations only take effect if bound before glLinkProgram; they match the
        // indices draw passes to glVertexAttribPointer.
        glBindAttribLocation(program, 0, "position");
        glBindAttribLocation(program, 1, "normal");
        glBindAttribLocation(program, 2, "uv");
        glLinkProgram(program);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
    }
    ~Preview() {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }

    // Draws the mesh seen from +z (x to the right, y up) into a square of
    // the window, the extent mapped to its edges.
    void draw(const MeshData& mesh, const glm::mat4& model, float extent, int mode, GLuint texture) {
        // Each vertex is interleaved as eight floats (position, normal, uv), giving a 32-byte
        // stride with the normal at byte 12 and the uv at byte 24.
        std::vector<float> data;
        for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
            const float v[8] = {mesh.positions[k].x, mesh.positions[k].y, mesh.positions[k].z, mesh.normals[k].x,
                                mesh.normals[k].y,   mesh.normals[k].z,   mesh.uvs[k].x,       mesh.uvs[k].y};
            data.insert(data.end(), v, v + 8);
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The buffer is refilled on every call, so one Preview can draw a different mesh each
        // time.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));

        glViewport(0, 0, kSize, kSize);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0.15f, 0.15f, 0.18f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        // x and y span -extent..extent across the 512-pixel square: with extent 2.2, a point at x
        // = 1.1 lands at pixel 384, three quarters across. Only z from -10 to 10 after the model
        // transform is kept.
        const glm::mat4 projection = glm::ortho(-extent, extent, -extent, extent, -10.0f, 10.0f);
        glUniformMatrix4fv(glGetUniformLocation(program, "model"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, glm::value_ptr(projection));
        glUniform1i(glGetUniformLocation(program, "mode"), mode);
        // A texture name of 0 makes the fragment shader use flat grey 0.9 instead of sampling.
        glUniform1i(glGetUniformLocation(program, "textured"), texture != 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program, "image"), 0);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(mesh.positions.size()));
        // Finishes the draw before the caller reads the pixels back.
        glFinish();
        glUseProgram(0);
        glBindVertexArray(0);
    }

    static constexpr int kSize = 512;

private:
    GLuint program = 0, vao = 0, vbo = 0;
};

std::string previewFolder() {
    const std::string folder = std::string(KEL_BINARY_DIR) + "/asset-previews";
    std::filesystem::create_directories(folder);
    return folder;
}

// How the monster is drawn: turned 90 degrees about x by the level, by its
// body's angle about z, which aims at the player, and by -90 about x and 90
// about z in world space while it is drawn.
glm::mat4 monsterAsDrawn(float aimDegrees) {
    // Body turns first, then level, then draw, because a quaternion product applies its right-hand
    // factor first; the world-space draw turn therefore multiplies on the left.
    const glm::quat level = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    const glm::quat body = glm::angleAxis(glm::radians(aimDegrees), glm::vec3(0, 0, 1));
    const glm::quat draw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)) *
                           glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    return glm::mat4_cast(draw * level * body);
}

} // namespace

// Seen from where the camera looks at the level (+z), every mesh shows the
// side its normals point to, and the donut's lower half shows it from below.
// The views are written as PNGs for a look, next to the build.
TEST(MeshPreview, MeshesShowTheirOutsideTowardsTheViewer) {
    ensureGlContext();
    struct Case {
        std::string file, image;
        glm::mat4 model;
        std::string view;
    };
    const glm::mat4 identity(1);
    // fromBelow turns the mesh 180 degrees about x so its underside faces +z; tilted turns it -50
    // degrees about x.
    const glm::mat4 fromBelow = glm::rotate(identity, glm::radians(180.0f), glm::vec3(1, 0, 0));
    const glm::mat4 tilted = glm::rotate(identity, glm::radians(-50.0f), glm::vec3(1, 0, 0));
    const Case cases[] = {
        {"player.kel", "", identity, "front"},
        {"player.kel", "", tilted, "tilted"},
        {"playerThing.kel", "", identity, "front"},
        {"donutTop.kel", "donutTop.png", identity, "front"},
        {"donutTop.kel", "donutTop.png", tilted, "tilted"},
        {"donutBot.kel", "donutBot.png", fromBelow, "below"},
        {"monster1.kel", "", monsterAsDrawn(-90), "player-below"},
        {"monster1.kel", "", monsterAsDrawn(0), "player-right"},
        {"monster1.kel", "", tilted * monsterAsDrawn(-90), "tilted"},
        {"Mushroom.kel", "", identity, "front"},
        {"ThingGuy.kel", "", identity, "front"},
    };
    Preview preview;
    const std::string folder = previewFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.view);
        const MeshData mesh = loadMeshData(c.file);
        float extent = 0;
        // The extent is the largest absolute coordinate on any axis plus 10 percent: a mesh
        // reaching 2 gets 2.2, which leaves a margin around the unrotated mesh.
        for (const auto& p : mesh.positions) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        extent *= 1.1f;

        preview.draw(mesh, c.model, extent, 1, 0);
        const std::vector<unsigned char> facing = readPixels(0, 0, Preview::kSize, Preview::kSize);
        int towards = 0, away = 0;
        // Pixels are RGBA, four bytes each. A red of 255 marks a normal with positive z, and a
        // green of 255 one facing away. The background's red and green are never 255, so it counts
        // as neither.
        for (std::size_t k = 0; k < facing.size(); k += 4) {
            towards += facing[k] == 255;
            away += facing[k + 1] == 255;
        }
        // More than 2000 red pixels shows the mesh was drawn. Green must stay under 2 percent of
        // red, e.g. under 100 when 5000 face the viewer.
        EXPECT_GT(towards, 2000) << "too little drawn";
        EXPECT_LT(away, towards / 50) << "inside faces show";

        std::unique_ptr<Texture> texture;
        if (!c.image.empty()) {
            texture = std::make_unique<Texture>(assetPath(c.image), 1024, 1024, false, false);
            texture->load();
        }
        // The lit pass only feeds the saved preview; its pixels are not checked.
        preview.draw(mesh, c.model, extent, 0, texture ? texture->textureId : 0);
        // Drops the four-character ".kel" and appends the view: donutTop.kel with view tilted
        // gives donutTop-tilted.png.
        writePng(folder + "/" + c.file.substr(0, c.file.size() - 4) + "-" + c.view + ".png", Preview::kSize,
                 Preview::kSize, readPixels(0, 0, Preview::kSize, Preview::kSize));
        if (texture) texture->unload();
    }
}
