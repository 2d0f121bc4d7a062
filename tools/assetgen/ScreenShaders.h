#pragma once

#include <string>

namespace assetgen {

// The level's screen pass: a full-screen quad that shows the level's frame
// as it is. Inputs "aVertexPosition" and "aVertexUVs" (two floats each); the
// sampler keeps its default unit 0.
std::string screenVertexShader();
std::string screenFragmentShader();

} // namespace assetgen
