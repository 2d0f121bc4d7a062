/*
 * Generates the GLSL for ambient plus diffuse lighting over the lights array and sends the lights
 * at every draw. Its declarations define SHADER_COMPONENT_DIFFUSE and paste the guarded Light
 * struct. Its fragment body and colour modifier sit inside #ifndef guards for Blinn and Phong, so
 * this model is dropped when either of those macros is already defined.
 */
#include "ShaderComponentDiffuse.h"

#include "GLSLConstants.h"
#include "LightUniforms.h"

ShaderComponentDiffuse::ShaderComponentDiffuse(BaseComponentShader* owner) : ShaderComponent(owner) {}

std::string ShaderComponentDiffuse::vertexDeclarations() {
    return GLSL_DEFINE + SHADER_COMPONENT_DIFFUSE + GLSL_ENDL;
}

std::string ShaderComponentDiffuse::fragmentDeclarations() {
    return GLSL_DEFINE + SHADER_COMPONENT_DIFFUSE + GLSL_ENDL + GLSL_LIGHT_STRUCT;
}

std::string ShaderComponentDiffuse::vertexBody() { return GLSL_EMPTY; }

// Skipped by the preprocessor where an earlier piece lights with Blinn or Phong.
std::string ShaderComponentDiffuse::fragmentBody() {
    // Relies on modelMat, fragNormal, fragVert and modFrag from other pieces. The transposed
    // inverse keeps normals perpendicular under non-uniform scaling. Each light's colour is gamma
    // corrected before being summed: a linear 0.25 becomes 0.25^(1/2.2) ≈ 0.53.
    return GLSL_IFNDEF + SHADER_COMPONENT_BLINN + GLSL_ENDL +
           GLSL_IFNDEF + SHADER_COMPONENT_PHONG + GLSL_ENDL +
           "mat3 normalMatrix = transpose(inverse(mat3(" + GLSL_MODEL_MATRIX + ")))" + GLSL_SEMI_ENDL +
           "vec3 normal = normalize(normalMatrix * fragNormal)" + GLSL_SEMI_ENDL +
           "vec3 fragWorldPosition = vec3(" + GLSL_MODEL_MATRIX + " * vec4(fragVert, 1))" + GLSL_SEMI_ENDL +
           "vec3 outDiffuse = vec3(0)" + GLSL_SEMI_ENDL +
           "float attenuation = 1.0" + GLSL_SEMI_ENDL +
           "vec3 surfaceToLight = vec3(0)" + GLSL_SEMI_ENDL +
           "for(int i = 0; i < " + GLSL_NUM_LIGHTS + "; i++){" + GLSL_ENDL +
           // The attenuation block ends without a newline: this continues its last line.
           GLSL_LIGHT_ATTENUATION +
           "vec3 ambient = vec3(lights[i].ambientCoefficient) * modFrag.rgb * lights[i].intensities" +
           GLSL_SEMI_ENDL +
           "//diffuse" + GLSL_ENDL +
           "float diffuseCoefficient = max(0.0, dot(normal, surfaceToLight))" + GLSL_SEMI_ENDL +
           "vec3 diffuse = diffuseCoefficient * modFrag.rgb * lights[i].intensities" + GLSL_SEMI_ENDL +
           "//linear color (color before gamma correction)" + GLSL_ENDL +
           "vec3 linearColor = ambient + attenuation * (diffuse)" + GLSL_SEMI_ENDL +
           "//final color (after gamma correction)" + GLSL_ENDL +
           "vec3 gamma = vec3(1.0/2.2, 1.0/2.2, 1.0/2.2)" + GLSL_SEMI_ENDL +
           "vec3 gammaColor = pow(linearColor, gamma)" + GLSL_SEMI_ENDL +
           "outDiffuse += gammaColor" + GLSL_SEMI_ENDL +
           "}" + GLSL_ENDL +
           GLSL_ENDIF + GLSL_ENDL +
           GLSL_ENDIF + GLSL_ENDL;
}

std::string ShaderComponentDiffuse::outColorModifier() {
    // The guards match fragmentBody's, because outDiffuse exists only where that body was emitted.
    return GLSL_IFNDEF + SHADER_COMPONENT_BLINN + GLSL_ENDL +
           GLSL_IFNDEF + SHADER_COMPONENT_PHONG + GLSL_ENDL +
           GLSL_OUT_COLOR + " *= vec4(outDiffuse, 1)" + GLSL_SEMI_ENDL +
           GLSL_ENDIF + GLSL_ENDL +
           GLSL_ENDIF + GLSL_ENDL;
}

void ShaderComponentDiffuse::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions,
                                               NodeRenderable* node) {
    // Every light upload goes through configureLights, given the render options and the node.
    configureLights(renderOptions, node);
}

// Every draw: the upload itself sends only what changed.
void ShaderComponentDiffuse::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    configureUniforms(matrixStack, renderOptions, node);
}
