#pragma once

#include <string>

// Words and names shared by the GLSL that the engine writes at run time and the
// C++ that looks its attributes and uniforms up. Defined once, in
// GLSLConstants.cpp, in this order; the composed ones are built from those above.

extern const std::string GLSL_GEO_SUFFIX;
extern const std::string GLSL_DEFINE;
extern const std::string GLSL_IFDEF;
extern const std::string GLSL_IFNDEF;
extern const std::string GLSL_ENDIF;
extern const std::string GLSL_ELSE;
extern const std::string GLSL_ENDL;
extern const std::string GLSL_TAB;
extern const std::string GLSL_SEMI;
extern const std::string GLSL_SEMI_ENDL;
extern const std::string GLSL_EMPTY;
extern const std::string GLSL_UNIFORM;
extern const std::string GLSL_OUT;
extern const std::string GLSL_IN;
extern const std::string GLSL_VEC4;
extern const std::string GLSL_VEC3;
extern const std::string GLSL_VEC2;
extern const std::string GLSL_MAT4;
extern const std::string GLSL_MAT3;
extern const std::string GLSL_FLOAT;
extern const std::string GLSL_INT;
extern const std::string GLSL_MODEL_MATRIX;
extern const std::string GLSL_VIEW_MATRIX;
extern const std::string GLSL_PROJECTION_MATRIX;
extern const std::string GLSL_MVP;
extern const std::string GLSL_TEXTURE_SAMPLER;
extern const std::string GLSL_NUM_TEXTURES;
extern const std::string GLSL_NUM_LIGHTS;
extern const std::string GLSL_LIGHTS;
extern const std::string GLSL_LIGHTS_POSITION;
extern const std::string GLSL_LIGHTS_INTENSITIES;
extern const std::string GLSL_DEPTH_MVP;
extern const std::string GLSL_SHADOW_MAP_SAMPLER;
extern const std::string GLSL_NUM_MATERIALS;
extern const std::string GLSL_MATERIALS;
extern const std::string GLSL_MATERIALS_TYPE;
extern const std::string GLSL_TINT_RED;
extern const std::string GLSL_TINT_GREEN;
extern const std::string GLSL_TINT_BLUE;
extern const std::string GLSL_HUE;
extern const std::string GLSL_SATURATION;
extern const std::string GLSL_VALUE;
extern const std::string GLSL_ALPHA;
extern const std::string GLSL_ATTRIBUTE_POSITION;
extern const std::string GLSL_ATTRIBUTE_COLOR;
extern const std::string GLSL_ATTRIBUTE_NORMALS;
extern const std::string GLSL_ATTRIBUTE_UVS;
extern const std::string GLSL_OUT_COLOR;
extern const std::string GLSL_FRAG_COLOR;
extern const std::string GLSL_FRAG_UV;
extern const std::string GLSL_SHADOW_COORD;
extern const std::string TEXTURE_COMPONENT;
extern const std::string SHADOW_COMPONENT;
extern const std::string LIGHT_COMPONENT;
extern const std::string SHADER_COMPONENT_PHONG;
extern const std::string SHADER_COMPONENT_MATERIAL;
extern const std::string SHADER_COMPONENT_AMBIENT;
extern const std::string SHADER_COMPONENT_DIFFUSE;
extern const std::string SHADER_COMPONENT_BLINN;
extern const std::string SHADER_COMPONENT_TINT;
extern const std::string SHADER_COMPONENT_HSV;
extern const std::string SHADER_COMPONENT_ALPHA;
// Light struct with its uniform array of 5 and "numLights", include-guarded.
extern const std::string GLSL_LIGHT_STRUCT;
// Body of the per-light loop: sets surfaceToLight and attenuation for lights[i].
// Ends in "}" without a newline.
extern const std::string GLSL_LIGHT_ATTENUATION;
// Material struct with its uniform array of 5 and "numMaterials", include-guarded.
extern const std::string GLSL_MATERIAL_STRUCT;
