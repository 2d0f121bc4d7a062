#pragma once

#include <string>
#include <vector>

#include <stb_truetype.h>

#include "Canvas.h"

namespace assetgen {

// Lays out one line of text in a TrueType font into a coverage mask.
class TextRenderer {
public:
    // Reads the font file; throws a std::runtime_error naming it when it
    // cannot be read or parsed.
    explicit TextRenderer(const std::string& fontPath);

    // The line at the given pixel height (ascent to descent), with extra
    // spacing between letters. Only the characters of Latin-1 are drawn.
    Mask render(const std::string& text, float pixelHeight, float letterSpacing = 0.0f) const;

private:
    std::vector<unsigned char> data;
    stbtt_fontinfo font{};
};

} // namespace assetgen
