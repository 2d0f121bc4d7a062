/*
 * Checks the GLSL text each shader component contributes, character for character and by length,
 * and how BaseComponentShader puts those pieces together. The shader has two templates, one for
 * the vertex stage and one for the fragment stage. Component declarations go before main and
 * component bodies go after the fixed start of main. Colour modifiers come after the white
 * outColor, and list order is kept in both sources. TaggedComponent and TaggedGeometry return
 * marker comments that name their component and slot, so a misplaced piece can be read directly
 * from the built source. A further test checks that setters mark the component dirty and also mark
 * its owner dirty.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BaseComponentShader.h"
#include "GLSLConstants.h"
#include "ShaderComponentDiffuse.h"
#include "ShaderComponentGeometry.h"
#include "ShaderComponentHsv.h"
#include "ShaderComponentTexture.h"

namespace {

// With n textures the result folds them half and half. For example, three give mix(mix(t0, t1,
// 0.5), t2, 0.5): t2 weighs 1/2, and t0 and t1 weigh 1/4 each. The outer guard repeats the first
// inner test.
const std::string textureFragmentBody =
    "if(numTextures > 0){\n"
    "\tif (numTextures > 0){\n"
    "\t\tmodFrag = texture(textureSampler[0], fragUV).rgba;\n"
    "\t}\n"
    "\tif (numTextures > 1){\n"
    "\t\tmodFrag = mix(modFrag, texture(textureSampler[1], fragUV).rgba, 0.5);\n"
    "\t}\n"
    "\tif (numTextures > 2){\n"
    "\t\tmodFrag = mix(modFrag, texture(textureSampler[2], fragUV).rgba, 0.5);\n"
    "\t}\n"
    "\tif (numTextures > 3){\n"
    "\t\tmodFrag = mix(modFrag, texture(textureSampler[3], fragUV).rgba, 0.5);\n"
    "\t}\n"
    "\tif (numTextures > 4){\n"
    "\t\tmodFrag = mix(modFrag, texture(textureSampler[4], fragUV).rgba, 0.5);\n"
    "\t}\n"
    "}\n";

// The light block is checked character by character with the other constants.
// Built on demand: it is defined in another file, initialised in an order of its own.
std::string diffuseFragmentBody() {
    // Adjacent literals merge into a single array, so the first + only works because
    // GLSL_LIGHT_ATTENUATION is a std::string. Its text is included in the 1458 expected below.
    // The two #ifndef guards let a Blinn or Phong component replace this loop. Each light is
    // gamma-corrected on its own before summing; for example, a linear 0.25 becomes pow(0.25,
    // 1/2.2), about 0.533.
    return
    "#ifndef SHADER_COMPONENT_BLINN\n"
    "#ifndef SHADER_COMPONENT_PHONG\n"
    "mat3 normalMatrix = transpose(inverse(mat3(modelMat)));\n"
    "vec3 normal = normalize(normalMatrix * fragNormal);\n"
    "vec3 fragWorldPosition = vec3(modelMat * vec4(fragVert, 1));\n"
    "vec3 outDiffuse = vec3(0);\n"
    "float attenuation = 1.0;\n"
    "vec3 surfaceToLight = vec3(0);\n"
    "for(int i = 0; i < numLights; i++){\n" +
    GLSL_LIGHT_ATTENUATION +
    "vec3 ambient = vec3(lights[i].ambientCoefficient) * modFrag.rgb * lights[i].intensities;\n"
    "//diffuse\n"
    "float diffuseCoefficient = max(0.0, dot(normal, surfaceToLight));\n"
    "vec3 diffuse = diffuseCoefficient * modFrag.rgb * lights[i].intensities;\n"
    "//linear color (color before gamma correction)\n"
    "vec3 linearColor = ambient + attenuation * (diffuse);\n"
    "//final color (after gamma correction)\n"
    "vec3 gamma = vec3(1.0/2.2, 1.0/2.2, 1.0/2.2);\n"
    "vec3 gammaColor = pow(linearColor, gamma);\n"
    "outDiffuse += gammaColor;\n"
    "}\n"
    "#endif\n"
    "#endif\n";
}

// Converts outColor to HSV, with x as hue, y as saturation and z as value. It adds the hue
// uniform, scales the other two, and converts back while keeping the original alpha. The 1.0e-10
// term keeps grey and black from dividing by zero. fract wraps the hue, so a hue pushed past 1
// comes round again. The braces keep the temporaries out of the surrounding main.
const std::string hsvOutColorModifier =
    "// convert current outColor to HSV\n"
    "vec4 hsvOutColor = outColor;\n"
    "{vec4 hsvK = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);\n"
    "vec4 hsvP = mix(vec4(hsvOutColor.bg, hsvK.wz), vec4(hsvOutColor.gb, hsvK.xy), step(hsvOutColor.b, "
    "hsvOutColor.g));\n"
    "vec4 hsvQ = mix(vec4(hsvP.xyw, hsvOutColor.r), vec4(hsvOutColor.r, hsvP.yzx), step(hsvP.x, hsvOutColor.r));\n"
    "float hsvD = hsvQ.x - min(hsvQ.w, hsvQ.y);\n"
    "float hsvE = 1.0e-10;\n"
    "hsvOutColor = vec4(abs(hsvQ.z + (hsvQ.w - hsvQ.y) / (6.0 * hsvD + hsvE)), hsvD / (hsvQ.x + hsvE), hsvQ.x, "
    "1);\n"
    "};\n"
    "// modify hsv here\n"
    "hsvOutColor.r += hue;\n"
    "hsvOutColor.g *= saturation;\n"
    "hsvOutColor.b *= value;\n"
    "// convert back\n"
    "{vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);\n"
    "vec3 p = abs(fract(hsvOutColor.xxx + K.xyz) * 6.0 - K.www);\n"
    "vec3 rgbOutColor =  hsvOutColor.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), hsvOutColor.y);\n"
    "outColor = vec4(rgbOutColor.rgb, outColor.w);\n"
    "};\n";

// The fixed rows of both templates, without a geometry stage.
const std::string vertexHead =
    "#version 150\n"
    "in vec3 aVertexPosition;\n"
    "in vec4 aVertexColor;\n"
    "in vec3 aVertexNormals;\n"
    "in vec2 aVertexUVs;\n"
    "uniform mat4 modelMat;\n"
    "uniform mat4 viewMat;\n"
    "uniform mat4 projectionMat;\n"
    "uniform mat4 MVP;\n"
    "out vec3 fragVert;\n"
    "out vec3 fragNormal;\n"
    "out vec4 fragColor;\n"
    "out vec2 fragUV;\n";
// Leaves main open, because component vertex bodies follow it and the builder appends the closing
// "}" itself.
const std::string vertexMain =
    "void main(){\n"
    "\tfragVert= aVertexPosition;\n"
    "\tfragNormal = aVertexNormals;\n"
    "\tfragColor= aVertexColor;\n"
    "\tfragUV = aVertexUVs;\n"
    "\t\tgl_Position = MVP * vec4(aVertexPosition, 1.0);\n";
// The inputs repeat the vertex outputs by name and type, which is how the two stages are linked.
const std::string fragmentHead =
    "#version 150\n"
    "in vec3 fragVert;\n"
    "in vec3 fragNormal;\n"
    "in vec4 fragColor;\n"
    "in vec2 fragUV;\n"
    "out vec4 outColor;\n"
    "uniform mat4 modelMat;\n"
    "uniform mat4 viewMat;\n"
    "uniform mat4 projectionMat;\n"
    "uniform mat4 MVP;\n";
// Also left open; every colour step works on modFrag or outColor from this point on.
const std::string fragmentMain =
    "void main(){\n"
    "vec4 modFrag = fragColor;\n";
// outColor starts as white, so each modifier multiplies onto a neutral value.
const std::string fragmentOut = "outColor = vec4(1);\n";

// Every text names its component and its place, so a misplaced piece shows.
class TaggedComponent : public ShaderComponent {
public:
    std::string tag;
    // The tag becomes part of every marker, so two instances with different tags can be told apart
    // in one source.
    TaggedComponent(BaseComponentShader* owner, std::string tag) : ShaderComponent(owner), tag(std::move(tag)) {}
    std::string vertexDeclarations() override { return "//vd" + tag + "\n"; }
    std::string fragmentDeclarations() override { return "//fd" + tag + "\n"; }
    std::string vertexBody() override { return "//vb" + tag + "\n"; }
    std::string fragmentBody() override { return "//fb" + tag + "\n"; }
    std::string outColorModifier() override { return "//oc" + tag + "\n"; }
    // Both do nothing, so these tests build text only and make no GL calls.
    void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
    void clean(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
};

// Only vertex-side pieces are given. The geometry test expects no geometry marker in the fragment
// source.
class TaggedGeometry : public ShaderComponentGeometry {
public:
    std::string geometrySource() override { return "//geometry\n"; }
    std::string vertexDeclarations() override { return "//vdGeometry\n"; }
    std::string vertexBody() override { return "//vbGeometry\n"; }
    void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
    void clean(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
};

}  // namespace

// Each case compares the exact text and, separately, its length, so whitespace differences show up
// as a count even where a diff hides them. For example, "#define TEXTURE_COMPONENT\n" is 25
// visible characters plus the newline, which makes 26.
TEST(ShaderComponentTexts, MatchTheirCharactersAndCounts) {
    BaseComponentShader owner(true);
    ShaderComponentTexture texture(&owner);
    ShaderComponentDiffuse diffuse(&owner);
    ShaderComponentHsv hsv(&owner);

    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
        size_t count;
    };
    const Case cases[] = {
        {"texture vertexDeclarations", texture.vertexDeclarations(), "#define TEXTURE_COMPONENT\n", 26},
        {"texture fragmentDeclarations", texture.fragmentDeclarations(),
         "#define TEXTURE_COMPONENT\n"
         "uniform sampler2D textureSampler[5];\n"
         "uniform int numTextures;\n",
         88},
        {"texture vertexBody", texture.vertexBody(), "", 0},
        {"texture fragmentBody", texture.fragmentBody(), textureFragmentBody, 494},
        {"texture outColorModifier", texture.outColorModifier(), "outColor *= modFrag;\n", 21},
        {"diffuse vertexDeclarations", diffuse.vertexDeclarations(), "#define SHADER_COMPONENT_DIFFUSE\n", 33},
        {"diffuse fragmentDeclarations", diffuse.fragmentDeclarations(),
         "#define SHADER_COMPONENT_DIFFUSE\n" + GLSL_LIGHT_STRUCT, 261},
        {"diffuse vertexBody", diffuse.vertexBody(), "", 0},
        {"diffuse fragmentBody", diffuse.fragmentBody(), diffuseFragmentBody(), 1458},
        {"diffuse outColorModifier", diffuse.outColorModifier(),
         "#ifndef SHADER_COMPONENT_BLINN\n"
         "#ifndef SHADER_COMPONENT_PHONG\n"
         "outColor *= vec4(outDiffuse, 1);\n"
         "#endif\n"
         "#endif\n",
         109},
        {"hsv vertexDeclarations", hsv.vertexDeclarations(), "#define SHADER_COMPONENT_HSV\n", 29},
        {"hsv fragmentDeclarations", hsv.fragmentDeclarations(),
         "#define SHADER_COMPONENT_HSV\n"
         "uniform float hue;\n"
         "uniform float saturation;\n"
         "uniform float value;\n",
         95},
        {"hsv vertexBody", hsv.vertexBody(), "", 0},
        {"hsv fragmentBody", hsv.fragmentBody(), "", 0},
        {"hsv outColorModifier", hsv.outColorModifier(), hsvOutColorModifier, 876},
    };
    for (const Case& c : cases) {
        // EXPECT keeps the loop running, so every mismatching case is reported, each under its own
        // name.
        EXPECT_EQ(c.actual, c.expected) << c.name;
        EXPECT_EQ(c.actual.size(), c.count) << c.name;
    }
}

// Newly made components point at their owner, start dirty, and hold zero for all three HSV
// amounts.
TEST(ShaderComponentTexts, ComponentsStartDirtyWithTheirOwnerAndNoHsvAmounts) {
    BaseComponentShader owner(true);
    ShaderComponentHsv hsv(&owner);
    EXPECT_EQ(hsv.owner, &owner);
    EXPECT_TRUE(hsv.dirty);
    EXPECT_EQ(hsv.hue, 0.0f);
    EXPECT_EQ(hsv.saturation, 0.0f);
    EXPECT_EQ(hsv.value, 0.0f);

    // Both flags are cleared first, so that the setter is the only thing that can set them again.
    owner.isDirty = false;
    hsv.dirty = false;
    hsv.setSaturation(0.5f);
    EXPECT_EQ(hsv.saturation, 0.5f);
    EXPECT_TRUE(hsv.dirty);
    EXPECT_TRUE(owner.isDirty) << "a setter costs the owner a matrix upload";

    // Without an owner only the component itself is marked.
    ShaderComponentTexture orphan(nullptr);
    // Cleared first so that makeDirty is shown to set the flag with a null owner.
    orphan.dirty = false;
    orphan.makeDirty();
    EXPECT_TRUE(orphan.dirty);
}

// With no components the templates are simply joined and closed with "}", with no newline after
// it. Making the shader does not compile it.
TEST(ComponentShaderTexts, EmptyListGivesTheBareTemplates) {
    BaseComponentShader shader(true);
    EXPECT_FALSE(shader.isCompiled);
    EXPECT_EQ(shader.buildVertexShader(), vertexHead + vertexMain + "}");
    EXPECT_EQ(shader.buildFragmentShader(), fragmentHead + fragmentMain + fragmentOut + "}");
}

// A fresh shader is used for each order. The expected pieces are gathered in the same loop as the
// pushes, so they follow the list order. Declarations go before main, bodies go after its start,
// and modifiers go after the white outColor.
TEST(ComponentShaderTexts, ListOrderIsThePieceOrderInBothSources) {
    for (const std::vector<std::string>& order : {std::vector<std::string>{"A", "B"}, {"B", "A"}}) {
        BaseComponentShader shader(true);
        std::string vd, fd, vb, fb, oc;
        for (const std::string& tag : order) {
            shader.components.push_back(new TaggedComponent(&shader, tag));
            vd += "//vd" + tag + "\n";
            fd += "//fd" + tag + "\n";
            vb += "//vb" + tag + "\n";
            fb += "//fb" + tag + "\n";
            oc += "//oc" + tag + "\n";
        }
        EXPECT_EQ(shader.buildVertexShader(), vertexHead + vd + vertexMain + vb + "}") << order[0];
        EXPECT_EQ(shader.buildFragmentShader(), fragmentHead + fd + fragmentMain + fb + fragmentOut + oc + "}")
            << order[0];
    }
}

// A missing text gives npos, the largest size_t, which would fail most of the comparisons below.
// The HSV text is asserted because it comes last: if it were npos, lightModifier < hsvModifier
// would still pass.
TEST(ComponentShaderTexts, LevelListPutsTextureLightingAndHsvInThatOrder) {
    BaseComponentShader shader(true);
    shader.components = {new ShaderComponentTexture(&shader), new ShaderComponentDiffuse(&shader),
                         new ShaderComponentHsv(&shader)};
    const std::string frag = shader.buildFragmentShader();
    const size_t textureModifier = frag.find("outColor *= modFrag;\n");
    const size_t lightModifier = frag.find("outColor *= vec4(outDiffuse, 1);\n");
    const size_t hsvModifier = frag.find("// convert current outColor to HSV\n");
    ASSERT_NE(hsvModifier, std::string::npos);
    EXPECT_LT(frag.find("#define TEXTURE_COMPONENT"), frag.find("#define SHADER_COMPONENT_DIFFUSE"));
    EXPECT_LT(frag.find("outColor = vec4(1);\n"), textureModifier);
    EXPECT_LT(textureModifier, lightModifier);
    EXPECT_LT(lightModifier, hsvModifier);
    EXPECT_EQ(frag.back(), '}');
    EXPECT_EQ(shader.buildVertexShader().back(), '}');
}

// The vertex stage's outputs then feed the geometry stage; the fragment stage
// reads the same unsuffixed names as ever.
TEST(ComponentShaderTexts, GeometryStageSuffixesTheVertexOutputs) {
    BaseComponentShader shader(true);
    TaggedGeometry geometry;
    shader.geometryComponent = &geometry;
    shader.components.push_back(new TaggedComponent(&shader, "A"));
    // The four outputs gain the suffix Geo. The geometry component's declarations come before the
    // list's, and its body comes after the list's bodies.
    EXPECT_EQ(shader.buildVertexShader(),
              "#version 150\n"
              "in vec3 aVertexPosition;\n"
              "in vec4 aVertexColor;\n"
              "in vec3 aVertexNormals;\n"
              "in vec2 aVertexUVs;\n"
              "uniform mat4 modelMat;\n"
              "uniform mat4 viewMat;\n"
              "uniform mat4 projectionMat;\n"
              "uniform mat4 MVP;\n"
              "out vec3 fragVertGeo;\n"
              "out vec3 fragNormalGeo;\n"
              "out vec4 fragColorGeo;\n"
              "out vec2 fragUVGeo;\n"
              "//vdGeometry\n"
              "//vdA\n"
              "void main(){\n"
              "\tfragVertGeo= aVertexPosition;\n"
              "\tfragNormalGeo = aVertexNormals;\n"
              "\tfragColorGeo= aVertexColor;\n"
              "\tfragUVGeo = aVertexUVs;\n"
              "\t\tgl_Position = MVP * vec4(aVertexPosition, 1.0);\n"
              "//vbA\n"
              "//vbGeometry\n"
              "}");
    // The fragment source is exactly the plain template with A's pieces, as if there were no
    // geometry stage.
    EXPECT_EQ(shader.buildFragmentShader(), fragmentHead + "//fdA\n" + fragmentMain + "//fbA\n" + fragmentOut +
                                                "//ocA\n" + "}");
}
