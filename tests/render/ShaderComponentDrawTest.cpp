/*
 * Draws meshes through a BaseComponentShader built from texture, diffuse and HSV components, then
 * checks GL state and pixels. The tests cover which textures land on which units and sampler
 * uniforms, matrix uploads on every draw, lit and HSV-shifted colours compared against a CPU
 * model, when HSV amounts are sent again, and how a hue is reduced. The fixture's options point at
 * its own light list, and it writes texture files into a temporary directory. makeShader compiles
 * the components, and draw cleans the mesh, binds its attributes, clears the window and renders.
 * toHsv, toRgb and expectedPixel recompute on the CPU the colour the shader should produce.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "ComponentDrawHelpers.h"
#include "DrawHelpers.h"
#include "MatrixStack.h"
#include "MeshFactory.h"
#include "PointLight.h"
#include "QuadMesh.h"
#include "RenderOptions.h"
#include "ShaderComponentDiffuse.h"
#include "ShaderComponentHsv.h"
#include "ShaderComponentTexture.h"
#include "SpriteMesh.h"

namespace {

void release(Shader* shader) {
    // Unbinds the program before unloading it, so a deleted program is never left current.
    glUseProgram(0);
    shader->unload();
    delete shader;
}

// Every vertex gets the same colour, so a mesh without textures shows one flat colour.
void paint(MeshInterface* mesh, const unsigned char rgba[4]) {
    for (Vertex& v : mesh->vertices) {
        // Turns bytes into 0..1 values, so for example 51 becomes 0.2.
        v.red = rgba[0] / 255.0f;
        v.green = rgba[1] / 255.0f;
        v.blue = rgba[2] / 255.0f;
        v.alpha = rgba[3] / 255.0f;
    }
    // Marked dirty so the next clean uploads the new colours.
    mesh->dirty = true;
}

class ComponentDrawing : public ::testing::Test {
protected:
    MatrixStack matrixStack;
    RenderOptions options;
    std::vector<Light*> lights;
    std::string dir;

    void SetUp() override {
        ensureGlContext();
        // A pointer to the fixture's vector, so lights added later in a test are seen at render
        // time.
        options.lights = &lights;
        dir = makeTempDir();
    }
    void TearDown() override {
        // The fixture owns the lights and deletes them here.
        for (Light* light : lights) {
            delete light;
        }
    }

    BaseComponentShader* makeShader(bool lit) {
        // The texture component is always first. A lit shader adds diffuse and then HSV, which
        // puts HSV at index 2, where the tests cast it.
        BaseComponentShader* shader = new BaseComponentShader(true);
        shader->components.push_back(new ShaderComponentTexture(shader));
        if (lit) {
            shader->components.push_back(new ShaderComponentDiffuse(shader));
            shader->components.push_back(new ShaderComponentHsv(shader));
        }
        testing::internal::CaptureStdout();
        shader->compileShader();
        // Any text printed while compiling, such as a compile log, fails the test.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        return shader;
    }

    WindowSize draw(MeshInterface* mesh, Shader* shader, float r = 0, float g = 0, float b = 0) {
        // The shader is set before the attributes are configured. clean uploads the vertices
        // first. The returned size converts NDC positions into pixels. The default background is
        // black.
        options.shader = shader;
        mesh->clean();
        mesh->configureDefaultVertexAttributes(shader);
        WindowSize size = clearWindow(r, g, b);
        mesh->render(&matrixStack, &options);
        return size;
    }
};

}  // namespace

// Which texture lands on which unit, what each sampler element reads, and the
// colour the mixing chain gives: the last sampled texture weighs 1/2, the one
// before 1/4, and so on, the first two alike.
TEST_F(ComponentDrawing, TexturesGoToTheirUnitsAndMixIntoTheColour) {
    const unsigned char palette[8][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                         {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
                                         {128, 128, 128, 255}, {255, 255, 255, 255}};
    const int frame = 7;  // palette index of the sprite's animated frame
    struct Unit {
        int unit;
        int texture;  // palette index, or -1 for nothing bound
    };
    struct Weight {
        int texture;
        float weight;
    };
    struct Case {
        const char* name;
        bool sprite;
        int ownTextures;
        bool animatedFrame;
        std::vector<Unit> units;
        std::vector<int> samplers;  // values of elements 0, 1, ...
        int numTextures;
        int lastUnit;
        std::vector<Weight> colour;  // empty: the vertex colour
    };
    // For example, "three textures" binds textures 0..2 to units 0..2 and leaves unit 3 empty,
    // with weights 1/4, 1/4, 1/2. "seven textures" binds all seven but samples five, with weights
    // 1/16, 1/16, 1/8, 1/4, 1/2 that add up to 1. A sprite's frame goes to unit 3, leaving unit 2
    // unbound. With no textures, unit 7 stays active from the leftover loop.
    const Case cases[] = {
        {"three textures", false, 3, false, {{0, 0}, {1, 1}, {2, 2}, {3, -1}}, {0, 1, 2}, 3, 2,
         {{0, 0.25f}, {1, 0.25f}, {2, 0.5f}}},
        {"seven textures, five sampled", false, 7, false,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, {0, 1, 2, 3, 4}, 7, 6,
         {{0, 1 / 16.0f}, {1, 1 / 16.0f}, {2, 1 / 8.0f}, {3, 1 / 4.0f}, {4, 1 / 2.0f}}},
        {"no textures", false, 0, false, {{0, -1}}, {}, 0, 7, {}},
        {"sprite with two textures and a frame", true, 2, true, {{0, 0}, {1, 1}, {2, -1}, {3, frame}}, {0, 1, 3}, 3,
         3, {{0, 0.25f}, {1, 0.25f}, {frame, 0.5f}}},
        {"sprite with only a frame", true, 0, true, {{0, -1}, {1, frame}}, {1}, 1, 1, {{frame, 1.0f}}},
        {"sprite with a texture and no frame", true, 1, false, {{0, 0}, {1, -1}}, {0}, 1, 0, {{0, 1.0f}}},
    };
    // 0.2, 0.4, 0.6 in 0..1. This colour shows only when no texture is sampled.
    const unsigned char vertexColour[4] = {51, 102, 153, 255};

    BaseComponentShader* shader = makeShader(false);
    const GLuint program = shader->programId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Texture*> textures;
        // Fresh textures for every case, because deleting a mesh also frees the textures pushed to
        // it.
        for (int i = 0; i < 8; ++i) {
            textures.push_back(makeSolidTexture(dir, "t" + std::to_string(i), palette[i]));
        }
        MeshInterface* mesh = c.sprite ? static_cast<MeshInterface*>(new SpriteMesh()) : makePlaneMesh();
        paint(mesh, vertexColour);
        for (int i = 0; i < c.ownTextures; ++i) {
            mesh->pushTexture(textures[static_cast<size_t>(i)]);
        }
        if (c.animatedFrame) {
            static_cast<SpriteMesh*>(mesh)->animatedTexture = textures[frame];
        }
        // Leftovers that a correct draw overwrites or leaves alone.
        for (int unit = 0; unit < 8; ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // Every sampler element points at 7 and numTextures is -1, so any uniform the draw fails
        // to write shows up in the checks.
        glUseProgram(program);
        for (int i = 0; i < 5; ++i) {
            glUniform1i(glGetUniformLocation(program, ("textureSampler[" + std::to_string(i) + "]").c_str()), 7);
        }
        glUniform1i(glGetUniformLocation(program, "numTextures"), -1);

        WindowSize size = draw(mesh, shader);

        for (const Unit& u : c.units) {
            // A texture index of -1 expects unit 0 to be unbound, which reads as name 0.
            const GLint expected = u.texture < 0 ? 0 : static_cast<GLint>(textures[u.texture]->textureId);
            EXPECT_EQ(boundTexture(u.unit), expected) << "unit " << u.unit;
        }
        for (size_t i = 0; i < c.samplers.size(); ++i) {
            EXPECT_EQ(uniformInt(program, "textureSampler[" + std::to_string(i) + "]"), c.samplers[i])
                << "sampler element " << i;
        }
        EXPECT_EQ(uniformInt(program, "numTextures"), c.numTextures);
        EXPECT_EQ(activeTextureUnit(), c.lastUnit);

        float expected[3] = {0, 0, 0};
        // A weighted sum of palette colours. For "three textures" this gives red 0.25 × 255 =
        // 63.75 → 64, green 64, and blue 0.5 × 255 = 127.5, which std::lround rounds to 128.
        for (int ch = 0; ch < 3; ++ch) {
            if (c.colour.empty()) {
                expected[ch] = vertexColour[ch];
            }
            for (const Weight& w : c.colour) {
                expected[ch] += w.weight * palette[w.texture][ch];
            }
        }
        Rgba got = pixelAtNdc(size, 0.2f, -0.3f);
        // A tolerance of 2 covers rounding in GL's blending and framebuffer.
        EXPECT_TRUE(near(got, std::lround(expected[0]), std::lround(expected[1]), std::lround(expected[2]), 2))
            << describe(got);

        // Deletes every texture not pushed to the mesh, including the sprite's frame at index 7.
        for (int i = c.ownTextures; i < 8; ++i) {
            delete textures[static_cast<size_t>(i)];  // the mesh releases the ones it holds
        }
        delete mesh;
    }
    release(shader);
}

// A node that is not a mesh: clean only sets numTextures to 0, leaving the active unit and unit
// 0's binding as they were.
TEST_F(ComponentDrawing, NodeThatIsNotAMeshGetsNoTexturesAndBindsNothing) {
    struct NotAMesh : NodeRenderable {
        void render(MatrixStack*, RenderOptions*) override {}
    } node;
    const unsigned char red[4] = {255, 0, 0, 255};
    Texture* texture = makeSolidTexture(dir, "left", red);
    BaseComponentShader* shader = makeShader(false);
    options.shader = shader;
    glUseProgram(shader->programId);
    // Nonzero count, a bound unit 0 and active unit 5 are set up so that any change would be
    // caught.
    glUniform1i(glGetUniformLocation(shader->programId, "numTextures"), 3);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->textureId);
    glActiveTexture(GL_TEXTURE5);

    shader->clean(&matrixStack, &options, &node);

    EXPECT_EQ(uniformInt(shader->programId, "numTextures"), 0);
    EXPECT_EQ(activeTextureUnit(), 5);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(texture->textureId));
    delete texture;
    release(shader);
}

// The shader itself sends its matrices only while dirty; the texture component
// sends them for every mesh drawn, since each has its own model matrix.
TEST_F(ComponentDrawing, TextureComponentSendsTheMatricesAtEveryDraw) {
    BaseComponentShader* shader = makeShader(false);
    QuadMesh* plane = makePlaneMesh();
    const unsigned char green[4] = {0, 255, 0, 255};
    paint(plane, green);
    matrixStack.currentModelMatrix = glm::scale(glm::mat4(1), glm::vec3(0.25f));
    // The first draw clears the shader's dirty flag, so the MVP of the second draw can only come
    // from the texture component.
    draw(plane, shader);
    ASSERT_FALSE(shader->isDirty);

    const glm::mat4 moved = glm::translate(glm::mat4(1), glm::vec3(0.5f, 0.5f, 0)) * glm::scale(glm::mat4(1), glm::vec3(0.25f));
    matrixStack.currentModelMatrix = moved;
    WindowSize size = draw(plane, shader);
    const glm::mat4 mvp = uniformMatrix(shader->programId, "MVP");
    // The translation column of the sent MVP must carry the moved model's 0.5 offset. The quad,
    // scaled to 0.25, then covers NDC (0.5, 0.5) and no longer covers the centre.
    EXPECT_NEAR(mvp[3][0], 0.5f, 1e-6f);
    EXPECT_NEAR(mvp[3][1], 0.5f, 1e-6f);
    EXPECT_TRUE(near(pixelAtNdc(size, 0.5f, 0.5f), 0, 255, 0)) << describe(pixelAtNdc(size, 0.5f, 0.5f));
    EXPECT_TRUE(near(pixelAtNdc(size, 0, 0), 0, 0, 0)) << "the quad left the centre";
    delete plane;
    release(shader);
}

namespace {

struct Hsv {
    // Hue is in turns, in [0, 1). Saturation and value are in 0..1.
    double h, s, v;
};

// The usual six-sector conversions, hue in turns.
Hsv toHsv(const double rgb[3]) {
    const double mx = std::max({rgb[0], rgb[1], rgb[2]});
    const double mn = std::min({rgb[0], rgb[1], rgb[2]});
    const double d = mx - mn;
    double h = 0;
    if (d > 0) {
        // The channel that is largest picks the sector. fmod(... + 6, 6) keeps the red sector
        // non-negative. For example, (1, 0.5, 0) gives d = 1 and h = 0.5, so the hue is 0.5 / 6 ≈
        // 0.083 turns, with s = 1 and v = 1.
        if (mx == rgb[0]) {
            h = std::fmod((rgb[1] - rgb[2]) / d + 6, 6);
        } else if (mx == rgb[1]) {
            h = (rgb[2] - rgb[0]) / d + 2;
        } else {
            h = (rgb[0] - rgb[1]) / d + 4;
        }
    }
    // When mx is 0 (black), saturation is set to 0 rather than dividing by zero.
    return {h / 6, mx > 0 ? d / mx : 0, mx};
}

void toRgb(Hsv c, double rgb[3]) {
    // Only the fractional turn counts, so 1.5 and 0.5 give the same colour. For 0.083 turns, h =
    // 0.5, chroma = 1 and x = 0.5 in sector 0, which gives back (1, 0.5, 0).
    const double h = (c.h - std::floor(c.h)) * 6;
    const double chroma = c.v * c.s;
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2) - 1));
    const double m = c.v - chroma;
    const int sector = static_cast<int>(h) % 6;
    const double table[6][3] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                                {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
    for (int i = 0; i < 3; ++i) {
        rgb[i] = table[sector][i] + m;
    }
}

struct LightSetup {
    int type;
    glm::vec3 position;
    glm::vec3 intensities;
    float ambient, attenuation, cutoff;
};

// The lit colour of a textured point of the z = 0 plane facing +z, as the
// lighting, the HSV shift and the blend onto the background give it, in 0..255.
void expectedPixel(const LightSetup& l, glm::vec3 p, const double tex[4], Hsv shift, const double background[3],
                   double out[3]) {
    glm::dvec3 toLight;
    double factor;
    // Type 1 (directional) uses the normalised position as the direction and the attenuation as a
    // constant factor. For a point light with a cutoff, the factor is (att × (1 − d / cutoff))²,
    // which is 0 at the cutoff and beyond. Without a cutoff it is 1 / (1 + att × d²).
    if (l.type == 1) {
        toLight = glm::normalize(glm::dvec3(l.position));
        factor = l.attenuation;
    } else {
        const glm::dvec3 offset = glm::dvec3(l.position) - glm::dvec3(p);
        toLight = glm::normalize(offset);
        double d = glm::length(offset);
        if (l.cutoff > 0) {
            d = std::min(d, static_cast<double>(l.cutoff));
            factor = std::pow(l.attenuation * (1 - d / l.cutoff), 2);
        } else {
            factor = 1 / (1 + l.attenuation * d * d);
        }
    }
    // The plane faces +z, so the diffuse term is the z component of the unit vector toward the
    // light, never below 0.
    const double diffuse = std::max(0.0, toLight.z);
    double lit[3];
    for (int i = 0; i < 3; ++i) {
        const double linear = (l.ambient + factor * diffuse) * tex[i] * l.intensities[i];
        // Gamma 1 / 2.2 is applied to the lit amount, which is then multiplied by the texture
        // colour once more.
        lit[i] = tex[i] * std::pow(linear, 1 / 2.2);
    }
    Hsv c = toHsv(lit);
    c.h += shift.h;
    c.s *= shift.s;
    c.v *= shift.v;
    double rgb[3];
    toRgb(c, rgb);
    for (int i = 0; i < 3; ++i) {
        // Clamps to 0..1, then blends with the background using the texel's alpha of 191 / 255 ≈
        // 0.75.
        const double shown = std::clamp(rgb[i], 0.0, 1.0);
        out[i] = 255 * (shown * tex[3] + background[i] * (1 - tex[3]));
    }
}

}  // namespace

// The level's list on one half-transparent texture and one light: the textured
// colour times its gamma-corrected lighting, shifted in HSV, alpha kept.
TEST_F(ComponentDrawing, LevelListColoursFollowTheLightingAndHsvFormulas) {
    const unsigned char texel[4] = {200, 120, 40, 191};
    const double tex[4] = {200 / 255.0, 120 / 255.0, 40 / 255.0, 191 / 255.0};
    const double background[3] = {0.2, 0.4, 0.6};
    const LightSetup point{0, {0.2f, -0.1f, 0.8f}, {1.0f, 0.9f, 0.8f}, 0.15f, 0.6f, 0};
    const LightSetup pointWithCutoff{0, {0.2f, -0.1f, 0.8f}, {1.0f, 0.9f, 0.8f}, 0.15f, 0.9f, 1.3f};
    const LightSetup directional{1, {0.3f, 0.4f, 1.0f}, {0.9f, 1.0f, 0.7f}, 0.1f, 0.7f, 0};
    struct Case {
        const char* name;
        LightSetup light;
        bool setAmounts;  // false: the amounts a new component starts with
        Hsv amounts;
    };
    // A hue of 1.5 feeds the model unchanged, and toRgb's fractional turn makes it equal to 0.5. A
    // new component keeps amounts 0, 0, 0, so value 0 gives black, which is then blended with the
    // background by alpha.
    const Case cases[] = {
        {"point light, colour unchanged", point, true, {0, 1, 1}},
        {"point light with a cutoff", pointWithCutoff, true, {0, 1, 1}},
        {"directional light", directional, true, {0, 1, 1}},
        {"half a turn of hue", point, true, {0.5, 1, 1}},
        {"one and a half turns, sent as half a turn", point, true, {1.5, 1, 1}},
        {"no saturation: grey", point, true, {0, 0, 1}},
        {"no value: black, alpha kept", point, true, {0, 1, 0}},
        {"mixed amounts", point, true, {0.3, 0.6, 0.8}},
        {"new component: black, alpha kept", point, false, {0, 0, 0}},
    };

    // Numbers the PNG files, one per case.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseComponentShader* shader = makeShader(true);
        ShaderComponentHsv* hsv = static_cast<ShaderComponentHsv*>(shader->components[2]);
        if (c.setAmounts) {
            hsv->setHue(static_cast<float>(c.amounts.h));
            hsv->setSaturation(static_cast<float>(c.amounts.s));
            hsv->setValue(static_cast<float>(c.amounts.v));
        }
        for (Light* light : lights) {
            delete light;
        }
        // Old lights go, and lastLightCount drops to 0, so the new light is sent to this freshly
        // compiled program.
        lights.clear();
        options.lastLightCount = 0;
        PointLight* light = new PointLight(c.light.position, c.light.intensities, c.light.ambient,
                                           c.light.attenuation, c.light.cutoff);
        light->type = c.light.type;
        lights.push_back(light);

        QuadMesh* plane = makePlaneMesh();
        plane->pushTexture(makeSolidTexture(dir, "lit", texel));
        WindowSize size = draw(plane, shader, static_cast<float>(background[0]), static_cast<float>(background[1]),
                               static_cast<float>(background[2]));
        writePng("/tmp/kel-level-shader-" + std::to_string(index++) + ".png", size.width, size.height,
                 readPixels(0, 0, size.width, size.height));

        for (const glm::vec2& ndc : {glm::vec2(0, 0), glm::vec2(0.2f, -0.1f), glm::vec2(-0.7f, 0.6f),
                                    glm::vec2(0.8f, -0.8f), glm::vec2(-0.9f, -0.9f)}) {
            // The NDC position maps to a pixel, and world is that pixel's centre mapped back to
            // NDC. With a width of 640, for example, x = 0 gives px = 320 and a world x of 320.5 /
            // 640 × 2 − 1 ≈ 0.0016.
            const int px = static_cast<int>((ndc.x + 1) / 2 * size.width);
            const int py = static_cast<int>((ndc.y + 1) / 2 * size.height);
            const glm::vec3 world((px + 0.5f) / size.width * 2 - 1, (py + 0.5f) / size.height * 2 - 1, 0);
            double want[3];
            expectedPixel(c.light, world, tex, c.amounts, background, want);
            Rgba got = pixelAt(px, py);
            // A tolerance of 3 covers float precision and the rounding of the framebuffer.
            EXPECT_TRUE(near(got, std::lround(want[0]), std::lround(want[1]), std::lround(want[2]), 3))
                << "at (" << ndc.x << ", " << ndc.y << "): " << describe(got) << ", expected (" << want[0] << ", "
                << want[1] << ", " << want[2] << ")";
        }
        delete plane;
        release(shader);
    }
}

// The amounts are sent at the first draw after a change, whichever mesh it
// draws, and not again until the next change.
TEST_F(ComponentDrawing, HsvAmountsAreSentOnceAfterEachChange) {
    BaseComponentShader* shader = makeShader(true);
    ShaderComponentHsv* hsv = static_cast<ShaderComponentHsv*>(shader->components[2]);
    const GLuint program = shader->programId;
    QuadMesh* first = makePlaneMesh();
    QuadMesh* second = makePlaneMesh();
    // Writes 9 to each uniform, so a draw that sends nothing leaves 9s behind.
    auto scribble = [&] {
        glUseProgram(program);
        for (const char* name : {"hue", "saturation", "value"}) {
            glUniform1f(glGetUniformLocation(program, name), 9.0f);
        }
    };
    auto amounts = [&] {
        return std::vector<float>{uniformFloat(program, "hue"), uniformFloat(program, "saturation"),
                                  uniformFloat(program, "value")};
    };
    using Amounts = std::vector<float>;

    scribble();
    draw(first, shader);
    EXPECT_EQ(amounts(), (Amounts{0, 0, 0})) << "a new component sends its amounts once";
    scribble();
    draw(second, shader);
    EXPECT_EQ(amounts(), (Amounts{9, 9, 9})) << "nothing changed, nothing sent";

    // Several setter calls before one draw result in a single send of the latest values: hue 2.5
    // becomes 0.5, and value 0.8 replaces 0.7.
    hsv->setHue(2.5f);
    hsv->setSaturation(0.3f);
    hsv->setValue(0.7f);
    hsv->setValue(0.8f);
    scribble();
    draw(second, shader);
    EXPECT_EQ(amounts(), (Amounts{0.5f, 0.3f, 0.8f})) << "the last values, hue reduced";
    EXPECT_EQ(hsv->hue, 0.5f);
    scribble();
    // A different mesh after the send still gets nothing new, because nothing changed.
    draw(first, shader);
    EXPECT_EQ(amounts(), (Amounts{9, 9, 9}));

    delete first;
    delete second;
    release(shader);
}

namespace {

// Subtracts 1.0 while above 1.0, as far as the budget goes; false when it runs out.
bool subtractTurns(float hue, long budget, float* result) {
    // volatile makes each subtraction round to float instead of being kept at higher precision.
    // More than budget subtractions returns false.
    volatile float h = hue;
    while (h > 1.0f) {
        if (budget-- == 0) {
            return false;
        }
        h = h - 1.0f;
    }
    *result = h;
    return true;
}

}  // namespace

TEST_F(ComponentDrawing, HueIsReducedToTheSameValueAsSubtractingWholeTurns) {
    BaseComponentShader* shader = makeShader(true);
    ShaderComponentHsv* hsv = static_cast<ShaderComponentHsv*>(shader->components[2]);
    options.shader = shader;
    glUseProgram(shader->programId);
    // Cleans the HSV component directly with no node. It must clear dirty and send exactly the
    // value it stored, with NaN compared through isnan.
    auto reduce = [&](float hue) {
        hsv->setHue(hue);
        hsv->clean(&matrixStack, &options, nullptr);
        EXPECT_FALSE(hsv->dirty);
        const float sent = uniformFloat(shader->programId, "hue");
        EXPECT_TRUE(sent == hsv->hue || (std::isnan(sent) && std::isnan(hsv->hue))) << hue;
        return hsv->hue;
    };

    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float hue;
        float stored;
    };
    // The loop runs only while the hue is above 1, so 1.0 and negative values stay as they are,
    // and 3.0 goes to 2.0 and then to 1.0.
    const Case cases[] = {
        {2.5f, 0.5f},   {2.25f, 0.25f}, {1.0f, 1.0f},   {3.0f, 1.0f},       {0.0f, 0.0f},
        {-0.3f, -0.3f}, {-7.5f, -7.5f}, {-inf, -inf},   {8388607.5f, 0.5f},
        // Here subtracting 1.0 rounds back to the same value and would never end.
        {16777220.0f, 1.0f}, {1e30f, 1.0f}, {std::numeric_limits<float>::max(), 1.0f}, {inf, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reduce(c.hue), c.stored) << c.hue;
    }
    // NaN > 1 is false, so NaN is kept as it is.
    EXPECT_TRUE(std::isnan(reduce(std::numeric_limits<float>::quiet_NaN())));

    // Wherever the subtraction ends, the stored value is the one it ends at.
    std::vector<float> hues = {1.0000001f, 1.5f, 2.0f, 1024.75f, 8388608.0f, 16777215.0f, 16777216.0f, 16777218.0f};
    unsigned state = 12345;
    for (int i = 0; i < 200; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. Each hue is 1 + (state % 100000) / 7, which lies
        // between 1 and about 14286.6.
        state = state * 1103515245u + 12345u;
        hues.push_back(1.0f + static_cast<float>(state % 100000u) / 7.0f);
    }
    for (float hue : hues) {
        float expected = 0;
        // The largest value here, 16777218, needs about 16.8 million subtractions, which is within
        // the budget of 20 million.
        ASSERT_TRUE(subtractTurns(hue, 20000000, &expected)) << hue;
        EXPECT_EQ(reduce(hue), expected) << hue;
    }
    release(shader);
}
