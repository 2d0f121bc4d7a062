#pragma once

#include <string>

#include "TextRenderer.h"

namespace assetgen {

constexpr int kImageSize = 1024;

// The PNG files of the game, each 1024 x 1024, 8-bit RGB.
std::string startSplashImage(const TextRenderer& font);
std::string endSplashImage(const TextRenderer& font, bool won);
std::string donutTopImage();
std::string donutBottomImage();

} // namespace assetgen
