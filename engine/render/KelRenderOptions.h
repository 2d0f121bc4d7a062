/*
 * Render options that also carry a shadow-map texture name and a debug flag.
 */
#pragma once

#include "RenderOptions.h"

class KelRenderOptions : public RenderOptions {
public:
    GLuint shadowMapTextureId = 0;
    bool debugMode = false;
};
