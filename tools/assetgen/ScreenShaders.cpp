#include "ScreenShaders.h"

namespace assetgen {

std::string screenVertexShader() {
    return "#version 150\n"
           "in vec2 aVertexPosition;\n"
           "in vec2 aVertexUVs;\n"
           "out vec2 fragUV;\n"
           "void main(){\n"
           "\tfragUV = aVertexUVs;\n"
           "\tgl_Position = vec4(aVertexPosition, 0.0, 1.0);\n"
           "}\n";
}

std::string screenFragmentShader() {
    // Alpha is written as 1: the pass draws with blending on, and the
    // frame's own alpha would let the window's old contents show through.
    return "#version 150\n"
           "in vec2 fragUV;\n"
           "out vec4 outColor;\n"
           "uniform sampler2D screenTexture;\n"
           "void main(){\n"
           "\toutColor = vec4(texture(screenTexture, fragUV).rgb, 1.0);\n"
           "}\n";
}

} // namespace assetgen
