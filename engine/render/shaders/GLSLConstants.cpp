/*
 * Defines the GLSL keywords, identifier names and shared source pieces from which shader text is
 * assembled at run time. The C++ side looks attributes and uniforms up by these same strings, so
 * each name here has to match what the GLSL declares. Composed pieces such as the Light and
 * Material blocks carry preprocessor guards, so several components can paste them into one
 * program.
 */
#include "GLSLConstants.h"

// One translation unit, so these are initialised top to bottom: every composed
// constant below sees its pieces already built.

const std::string GLSL_GEO_SUFFIX = "Geo";
// The directive and type words end in a space, so a name can be appended directly, as in
// GLSL_DEFINE + SHADER_COMPONENT_DIFFUSE.
const std::string GLSL_DEFINE = "#define ";
const std::string GLSL_IFDEF = "#ifdef ";
const std::string GLSL_IFNDEF = "#ifndef ";
const std::string GLSL_ENDIF = "#endif";
const std::string GLSL_ELSE = "#else";
const std::string GLSL_ENDL = "\n";
const std::string GLSL_TAB = "\t";
const std::string GLSL_SEMI = ";";
// Built from the two constants above it, which are already initialised because they come earlier
// in this unit.
const std::string GLSL_SEMI_ENDL = GLSL_SEMI + GLSL_ENDL;
const std::string GLSL_EMPTY = "";
const std::string GLSL_UNIFORM = "uniform ";
const std::string GLSL_OUT = "out ";
const std::string GLSL_IN = "in ";
const std::string GLSL_VEC4 = "vec4 ";
const std::string GLSL_VEC3 = "vec3 ";
const std::string GLSL_VEC2 = "vec2 ";
const std::string GLSL_MAT4 = "mat4 ";
const std::string GLSL_MAT3 = "mat3 ";
const std::string GLSL_FLOAT = "float ";
const std::string GLSL_INT = "int ";
const std::string GLSL_MODEL_MATRIX = "modelMat";
const std::string GLSL_VIEW_MATRIX = "viewMat";
const std::string GLSL_PROJECTION_MATRIX = "projectionMat";
const std::string GLSL_MVP = "MVP";
const std::string GLSL_TEXTURE_SAMPLER = "textureSampler";
const std::string GLSL_NUM_TEXTURES = "numTextures";
const std::string GLSL_NUM_LIGHTS = "numLights";
const std::string GLSL_LIGHTS = "lights";
// Composes to "lights[].position", with no index between the brackets.
const std::string GLSL_LIGHTS_POSITION = GLSL_LIGHTS + "[].position";
const std::string GLSL_LIGHTS_INTENSITIES = GLSL_LIGHTS + "[].intensities";
// Also written literally as "depthMVP" in DepthMapShader's vertex source, so the two must be
// renamed together.
const std::string GLSL_DEPTH_MVP = "depthMVP";
const std::string GLSL_SHADOW_MAP_SAMPLER = "shadowMapSampler";
const std::string GLSL_NUM_MATERIALS = "numMaterials";
const std::string GLSL_MATERIALS = "materials";
const std::string GLSL_MATERIALS_TYPE = GLSL_MATERIALS + "[].materialType";
const std::string GLSL_TINT_RED = "tintRed";
const std::string GLSL_TINT_GREEN = "tintGreen";
const std::string GLSL_TINT_BLUE = "tintBlue";
const std::string GLSL_HUE = "hue";
const std::string GLSL_SATURATION = "saturation";
const std::string GLSL_VALUE = "value";
const std::string GLSL_ALPHA = "alpha";
// Shader::load looks up these four attribute names; BlurShader and DepthMapShader spell
// "aVertexPosition" and "aVertexUVs" literally in their sources.
const std::string GLSL_ATTRIBUTE_POSITION = "aVertexPosition";
const std::string GLSL_ATTRIBUTE_COLOR = "aVertexColor";
const std::string GLSL_ATTRIBUTE_NORMALS = "aVertexNormals";
const std::string GLSL_ATTRIBUTE_UVS = "aVertexUVs";
const std::string GLSL_OUT_COLOR = "outColor";
const std::string GLSL_FRAG_COLOR = "fragColor";
const std::string GLSL_FRAG_UV = "fragUV";
const std::string GLSL_SHADOW_COORD = "shadowCoord";
// Macro names that components #define in their declarations, so later pieces can test for one
// another with #ifdef or #ifndef.
const std::string TEXTURE_COMPONENT = "TEXTURE_COMPONENT";
const std::string SHADOW_COMPONENT = "SHADOW_COMPONENT";
const std::string LIGHT_COMPONENT = "LIGHT_COMPONENT";
const std::string SHADER_COMPONENT_PHONG = "SHADER_COMPONENT_PHONG";
const std::string SHADER_COMPONENT_MATERIAL = "SHADER_COMPONENT_MATERIAL";
const std::string SHADER_COMPONENT_AMBIENT = "SHADER_COMPONENT_AMBIENT";
const std::string SHADER_COMPONENT_DIFFUSE = "SHADER_COMPONENT_DIFFUSE";
const std::string SHADER_COMPONENT_BLINN = "SHADER_COMPONENT_BLINN";
const std::string SHADER_COMPONENT_TINT = "SHADER_COMPONENT_TINT";
const std::string SHADER_COMPONENT_HSV = "SHADER_COMPONENT_HSV";
const std::string SHADER_COMPONENT_ALPHA = "SHADER_COMPONENT_ALPHA";

// The LIGHT_COMPONENT guard lets several components each paste this block and still declare Light
// once. The loop bound numLights is a uniform, while the array holds 5 entries.
const std::string GLSL_LIGHT_STRUCT =
    "#ifndef " + LIGHT_COMPONENT + GLSL_ENDL +
    "#define " + LIGHT_COMPONENT + GLSL_ENDL +
    "struct Light{" + GLSL_ENDL +
    "\tint type;" + GLSL_ENDL +
    "\tvec3 position;" + GLSL_ENDL +
    "\tvec3 intensities;" + GLSL_ENDL +
    "\tfloat ambientCoefficient;" + GLSL_ENDL +
    "\tfloat attenuation;" + GLSL_ENDL +
    "\tfloat cutoff;" + GLSL_ENDL +
    "};" + GLSL_ENDL +
    "uniform Light " + GLSL_LIGHTS + "[5]" + GLSL_SEMI_ENDL +
    "uniform int " + GLSL_NUM_LIGHTS + GLSL_SEMI_ENDL +
    "#endif" + GLSL_ENDL;

// Expects i, surfaceToLight, attenuation and fragWorldPosition declared by the enclosing code.
// Type 1 treats position as a direction and uses the light's attenuation as is. Any other type is
// a point light. With a cutoff, for example cutoff 10, distance 5 and coefficient 1: 1 - 5/10 =
// 0.5, squared gives 0.25, and at or beyond the cutoff the result is 0. Without one the falloff is
// inverse-square: coefficient 0.1 at distance 3 gives 1 / (1 + 0.9) ≈ 0.53.
const std::string GLSL_LIGHT_ATTENUATION =
    "if(lights[i].type == 1){" + GLSL_ENDL +
    GLSL_TAB + "//DIRECTIONAL" + GLSL_ENDL +
    GLSL_TAB + "surfaceToLight = normalize(lights[i].position)" + GLSL_SEMI_ENDL +
    GLSL_TAB + "attenuation = lights[i].attenuation" + GLSL_SEMI_ENDL +
    "} else {" + GLSL_ENDL +
    GLSL_TAB + "//POINT" + GLSL_ENDL +
    GLSL_TAB + "surfaceToLight = normalize(lights[i].position - fragWorldPosition)" + GLSL_SEMI_ENDL +
    GLSL_TAB + "//attenuation" + GLSL_ENDL +
    GLSL_TAB + "float distanceToLight = length(lights[i].position - fragWorldPosition)" + GLSL_SEMI_ENDL +
    GLSL_TAB + "if(lights[i].cutoff > 0){" + GLSL_ENDL +
    GLSL_TAB + GLSL_TAB + "distanceToLight = min(distanceToLight, lights[i].cutoff)" + GLSL_SEMI_ENDL +
    GLSL_TAB + GLSL_TAB + "attenuation = 1.0 - distanceToLight / lights[i].cutoff" + GLSL_SEMI_ENDL +
    GLSL_TAB + GLSL_TAB + "attenuation = pow(lights[i].attenuation * attenuation, 2)" + GLSL_SEMI_ENDL +
    GLSL_TAB + "}else{" + GLSL_ENDL +
    GLSL_TAB + GLSL_TAB + "attenuation = 1.0 / (1.0 + lights[i].attenuation * pow(distanceToLight, 2))" + GLSL_SEMI_ENDL +
    GLSL_TAB + "}" + GLSL_ENDL +
    "}";

// Guarded by SHADER_COMPONENT_MATERIAL, so the Material struct and its uniforms are declared once
// however many pieces paste it.
const std::string GLSL_MATERIAL_STRUCT =
    "#ifndef " + SHADER_COMPONENT_MATERIAL + GLSL_ENDL +
    "#define " + SHADER_COMPONENT_MATERIAL + GLSL_ENDL +
    "struct Material{" + GLSL_ENDL +
    "\tfloat shininess;" + GLSL_ENDL +
    "\tvec3 specularColor;" + GLSL_ENDL +
    "};" + GLSL_ENDL +
    "uniform Material " + GLSL_MATERIALS + "[5]" + GLSL_SEMI_ENDL +
    "uniform int " + GLSL_NUM_MATERIALS + GLSL_SEMI_ENDL +
    "#endif" + GLSL_ENDL;
