/*
 * Pins the exact text of shared GLSL string constants and of the depth-map and blur shader
 * sources, checking each both character for character and by length. Each row of one table names a
 * constant, refers to its actual string, and gives the expected text and size. A single loop
 * compares both for every row. The expected texts and the sources returned by the shader classes
 * are held in namespace-scope strings, because the table keeps only references.
 */
#include <string>

#include <gtest/gtest.h>

#include "BlurShader.h"
#include "DepthMapShader.h"
#include "GLSLConstants.h"

namespace {

// One table row: name labels failures, actual refers to the string under test, and expected and
// length are what it must equal.
struct ExactText {
    const char* name;
    // A reference, so the string it names must outlive the table; that is why the shader sources
    // are copied into namespace-scope strings before the test runs.
    const std::string& actual;
    std::string expected;
    // A second, independent count: a row whose expected text was edited along with the actual one
    // still fails unless this number is changed too.
    size_t length;
};

// The include guard lets the struct and its uniforms be pasted into a source more than once yet be
// compiled only once; the uniform array holds five lights beside the numLights count.
const std::string lightStruct =
    "#ifndef LIGHT_COMPONENT\n"
    "#define LIGHT_COMPONENT\n"
    "struct Light{\n"
    "\tint type;\n"
    "\tvec3 position;\n"
    "\tvec3 intensities;\n"
    "\tfloat ambientCoefficient;\n"
    "\tfloat attenuation;\n"
    "\tfloat cutoff;\n"
    "};\n"
    "uniform Light lights[5];\n"
    "uniform int numLights;\n"
    "#endif\n";

// Body run for each light index i, ending in a closing brace with no newline. Directional lights
// use position as a direction and take attenuation as it is. Point lights with a cutoff above 0
// clamp the distance to the cutoff and square a linear fade: distance 5, cutoff 10 and attenuation
// 1 give (1 × (1 − 5/10))² = 0.25. Without a cutoff the result is 1 / (1 + a·d²), so a = 0.1 and d
// = 10 give 1/11 ≈ 0.09.
const std::string lightAttenuation =
    "if(lights[i].type == 1){\n"
    "\t//DIRECTIONAL\n"
    "\tsurfaceToLight = normalize(lights[i].position);\n"
    "\tattenuation = lights[i].attenuation;\n"
    "} else {\n"
    "\t//POINT\n"
    "\tsurfaceToLight = normalize(lights[i].position - fragWorldPosition);\n"
    "\t//attenuation\n"
    "\tfloat distanceToLight = length(lights[i].position - fragWorldPosition);\n"
    "\tif(lights[i].cutoff > 0){\n"
    "\t\tdistanceToLight = min(distanceToLight, lights[i].cutoff);\n"
    "\t\tattenuation = 1.0 - distanceToLight / lights[i].cutoff;\n"
    "\t\tattenuation = pow(lights[i].attenuation * attenuation, 2);\n"
    "\t}else{\n"
    "\t\tattenuation = 1.0 / (1.0 + lights[i].attenuation * pow(distanceToLight, 2));\n"
    "\t}\n"
    "}";

// Same guard pattern as the light struct, with a uniform array of five materials and a count.
const std::string materialStruct =
    "#ifndef SHADER_COMPONENT_MATERIAL\n"
    "#define SHADER_COMPONENT_MATERIAL\n"
    "struct Material{\n"
    "\tfloat shininess;\n"
    "\tvec3 specularColor;\n"
    "};\n"
    "uniform Material materials[5];\n"
    "uniform int numMaterials;\n"
    "#endif\n";

// Transforms each position by depthMVP alone; the attribute and uniform names match the
// GLSL_ATTRIBUTE_POSITION and GLSL_DEPTH_MVP rows.
const std::string depthVertex =
    "#version 150\n"
    "#extension GL_ARB_explicit_attrib_location : enable\n"
    "layout(location = 1) in vec3 aVertexPosition;\n"
    "uniform mat4 depthMVP;\n"
    "void main(){\n"
    "gl_Position = depthMVP * vec4(aVertexPosition, 1.0);\n"
    "}\n";
// Writes the fragment's window-space depth into the red channel of the single colour output.
const std::string depthFragment =
    "#version 150\n"
    "#extension GL_ARB_explicit_attrib_location : enable\n"
    "layout(location = 0) out vec4 fragmentdepth;\n"
    "void main(){\n"
    "fragmentdepth = vec4(gl_FragCoord.z, 0, 0, 1);\n"
    "}\n";
// Passes the UVs from location 2 through to Texcoord and places the 2D position at z 0; the text
// ends without a newline.
const std::string blurVertex =
    "#version 150\n"
    "#extension GL_ARB_explicit_attrib_location : enable\n"
    "layout(location = 1) in vec2 aVertexPosition;\n"
    "layout(location = 2) in vec2 aVertexUVs;\n"
    "out vec2 Texcoord;\n"
    "void main() {\n"
    "Texcoord = aVertexUVs;\n"
    "gl_Position = vec4(aVertexPosition, 0.0, 1.0);\n"
    "}";
// Averages a 9 × 9 grid of samples: x and y each run from −4 to 4, and every sample is divided by
// 81, so a uniform texture comes out unchanged. Each step is 1/2000 in texture coordinates, so the
// farthest sample lies 4/2000 = 0.002 away on each axis.
const std::string blurFragment =
    "#version 150\n"
    "in vec2 Texcoord;\n"
    "out vec4 outColor;\n"
    "uniform sampler2D texFramebuffer;\n"
    "const float blurSizeH = 1.0 / 2000.0;\n"
    "const float blurSizeV = 1.0 / 2000.0;\n"
    "void main() {\n"
    "vec4 sum = vec4(0.0);\n"
    "for (int x = -4; x <= 4; x++)\n"
    "for (int y = -4; y <= 4; y++)\n"
    "sum += texture(\n"
    "texFramebuffer,\n"
    "vec2(Texcoord.x + x * blurSizeH, Texcoord.y + y * blurSizeV)\n"
    ") / 81.0;\n"
    "outColor = sum;\n"
    "}\n";

// Keeps the fixed shader texts alive for the table below.
const std::string depthVertexActual = DepthMapShader::vertexSource();
const std::string depthFragmentActual = DepthMapShader::fragmentSource();
const std::string blurVertexActual = BlurShader::vertexSource();
const std::string blurFragmentActual = BlurShader::fragmentSource();

}  // namespace

// Every character counts: these texts end up in GLSL sources and uniform look-ups.
TEST(GlslTexts, MatchTheirCharactersAndLengths) {
    // The lengths count every trailing space: "#define " counts 8 and "vec4 " counts 5, so
    // dropping a space fails both checks.
    const ExactText table[] = {
        {"GLSL_GEO_SUFFIX", GLSL_GEO_SUFFIX, "Geo", 3},
        {"GLSL_DEFINE", GLSL_DEFINE, "#define ", 8},
        {"GLSL_IFDEF", GLSL_IFDEF, "#ifdef ", 7},
        {"GLSL_IFNDEF", GLSL_IFNDEF, "#ifndef ", 8},
        {"GLSL_ENDIF", GLSL_ENDIF, "#endif", 6},
        {"GLSL_ELSE", GLSL_ELSE, "#else", 5},
        {"GLSL_ENDL", GLSL_ENDL, "\n", 1},
        {"GLSL_TAB", GLSL_TAB, "\t", 1},
        {"GLSL_SEMI", GLSL_SEMI, ";", 1},
        {"GLSL_SEMI_ENDL", GLSL_SEMI_ENDL, ";\n", 2},
        {"GLSL_EMPTY", GLSL_EMPTY, "", 0},
        {"GLSL_UNIFORM", GLSL_UNIFORM, "uniform ", 8},
        {"GLSL_OUT", GLSL_OUT, "out ", 4},
        {"GLSL_IN", GLSL_IN, "in ", 3},
        {"GLSL_VEC4", GLSL_VEC4, "vec4 ", 5},
        {"GLSL_VEC3", GLSL_VEC3, "vec3 ", 5},
        {"GLSL_VEC2", GLSL_VEC2, "vec2 ", 5},
        {"GLSL_MAT4", GLSL_MAT4, "mat4 ", 5},
        {"GLSL_MAT3", GLSL_MAT3, "mat3 ", 5},
        {"GLSL_FLOAT", GLSL_FLOAT, "float ", 6},
        {"GLSL_INT", GLSL_INT, "int ", 4},
        {"GLSL_MODEL_MATRIX", GLSL_MODEL_MATRIX, "modelMat", 8},
        {"GLSL_VIEW_MATRIX", GLSL_VIEW_MATRIX, "viewMat", 7},
        {"GLSL_PROJECTION_MATRIX", GLSL_PROJECTION_MATRIX, "projectionMat", 13},
        {"GLSL_MVP", GLSL_MVP, "MVP", 3},
        {"GLSL_TEXTURE_SAMPLER", GLSL_TEXTURE_SAMPLER, "textureSampler", 14},
        {"GLSL_NUM_TEXTURES", GLSL_NUM_TEXTURES, "numTextures", 11},
        {"GLSL_NUM_LIGHTS", GLSL_NUM_LIGHTS, "numLights", 9},
        {"GLSL_LIGHTS", GLSL_LIGHTS, "lights", 6},
        {"GLSL_LIGHTS_POSITION", GLSL_LIGHTS_POSITION, "lights[].position", 17},
        {"GLSL_LIGHTS_INTENSITIES", GLSL_LIGHTS_INTENSITIES, "lights[].intensities", 20},
        {"GLSL_DEPTH_MVP", GLSL_DEPTH_MVP, "depthMVP", 8},
        {"GLSL_SHADOW_MAP_SAMPLER", GLSL_SHADOW_MAP_SAMPLER, "shadowMapSampler", 16},
        {"GLSL_NUM_MATERIALS", GLSL_NUM_MATERIALS, "numMaterials", 12},
        {"GLSL_MATERIALS", GLSL_MATERIALS, "materials", 9},
        {"GLSL_MATERIALS_TYPE", GLSL_MATERIALS_TYPE, "materials[].materialType", 24},
        {"GLSL_TINT_RED", GLSL_TINT_RED, "tintRed", 7},
        {"GLSL_TINT_GREEN", GLSL_TINT_GREEN, "tintGreen", 9},
        {"GLSL_TINT_BLUE", GLSL_TINT_BLUE, "tintBlue", 8},
        {"GLSL_HUE", GLSL_HUE, "hue", 3},
        {"GLSL_SATURATION", GLSL_SATURATION, "saturation", 10},
        {"GLSL_VALUE", GLSL_VALUE, "value", 5},
        {"GLSL_ALPHA", GLSL_ALPHA, "alpha", 5},
        {"GLSL_ATTRIBUTE_POSITION", GLSL_ATTRIBUTE_POSITION, "aVertexPosition", 15},
        {"GLSL_ATTRIBUTE_COLOR", GLSL_ATTRIBUTE_COLOR, "aVertexColor", 12},
        {"GLSL_ATTRIBUTE_NORMALS", GLSL_ATTRIBUTE_NORMALS, "aVertexNormals", 14},
        {"GLSL_ATTRIBUTE_UVS", GLSL_ATTRIBUTE_UVS, "aVertexUVs", 10},
        {"GLSL_OUT_COLOR", GLSL_OUT_COLOR, "outColor", 8},
        {"GLSL_FRAG_COLOR", GLSL_FRAG_COLOR, "fragColor", 9},
        {"GLSL_FRAG_UV", GLSL_FRAG_UV, "fragUV", 6},
        {"GLSL_SHADOW_COORD", GLSL_SHADOW_COORD, "shadowCoord", 11},
        {"TEXTURE_COMPONENT", TEXTURE_COMPONENT, "TEXTURE_COMPONENT", 17},
        {"SHADOW_COMPONENT", SHADOW_COMPONENT, "SHADOW_COMPONENT", 16},
        {"LIGHT_COMPONENT", LIGHT_COMPONENT, "LIGHT_COMPONENT", 15},
        {"SHADER_COMPONENT_PHONG", SHADER_COMPONENT_PHONG, "SHADER_COMPONENT_PHONG", 22},
        {"SHADER_COMPONENT_MATERIAL", SHADER_COMPONENT_MATERIAL, "SHADER_COMPONENT_MATERIAL", 25},
        {"SHADER_COMPONENT_AMBIENT", SHADER_COMPONENT_AMBIENT, "SHADER_COMPONENT_AMBIENT", 24},
        {"SHADER_COMPONENT_DIFFUSE", SHADER_COMPONENT_DIFFUSE, "SHADER_COMPONENT_DIFFUSE", 24},
        {"SHADER_COMPONENT_BLINN", SHADER_COMPONENT_BLINN, "SHADER_COMPONENT_BLINN", 22},
        {"SHADER_COMPONENT_TINT", SHADER_COMPONENT_TINT, "SHADER_COMPONENT_TINT", 21},
        {"SHADER_COMPONENT_HSV", SHADER_COMPONENT_HSV, "SHADER_COMPONENT_HSV", 20},
        {"SHADER_COMPONENT_ALPHA", SHADER_COMPONENT_ALPHA, "SHADER_COMPONENT_ALPHA", 22},
        {"GLSL_LIGHT_STRUCT", GLSL_LIGHT_STRUCT, lightStruct, 228},
        {"GLSL_LIGHT_ATTENUATION", GLSL_LIGHT_ATTENUATION, lightAttenuation, 599},
        {"GLSL_MATERIAL_STRUCT", GLSL_MATERIAL_STRUCT, materialStruct, 191},
        {"DepthMapShader::vertexSource", depthVertexActual, depthVertex, 202},
        {"DepthMapShader::fragmentSource", depthFragmentActual, depthFragment, 172},
        {"BlurShader::vertexSource", blurVertexActual, blurVertex, 256},
        {"BlurShader::fragmentSource", blurFragmentActual, blurFragment, 377},
    };
    // EXPECT rather than ASSERT, so a single run reports every row that differs, each labelled by
    // its name.
    for (const ExactText& row : table) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
        EXPECT_EQ(row.actual.size(), row.length) << row.name;
    }
}
