/*
 * Renders one line of text from a TrueType font into a float coverage mask with a 2-pixel margin.
 * The constructor reads and parses the font once. render measures the line in a first pass to size
 * the mask, then rasterises each glyph at its subpixel position in a second pass. Both passes must
 * advance x the same way, or glyphs would fall outside the measured width.
 */
#include "TextRenderer.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

TextRenderer::TextRenderer(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the font " + fontPath);
    // The bytes are kept as a member because stb_truetype's font info points into this buffer
    // rather than copying it.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Offset index 0 selects the first font when the file is a collection.
    if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("cannot read the font " + fontPath);
}

Mask TextRenderer::render(const std::string& text, float pixelHeight, float letterSpacing) const {
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // Glyph boxes are given relative to the baseline, which sits ascent pixels below the top.
    const float baseline = float(ascent) * scale;

    // First pass: the width.
    float x = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Each byte is taken as one code point from 0 to 255, so a multi-byte UTF-8 character
        // becomes several glyphs.
        const int c = static_cast<unsigned char>(text[k]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        x += float(advance) * scale + letterSpacing;
        if (k + 1 < text.size())
            x += float(stbtt_GetCodepointKernAdvance(&font, c, static_cast<unsigned char>(text[k + 1]))) * scale;
    }
    Mask mask;
    // The +4 adds a 2-pixel margin on each side, which is why drawing starts at x = 2. Empty text
    // gives a mask 4 pixels wide.
    mask.width = int(std::ceil(x)) + 4;
    mask.height = int(std::ceil(float(ascent - descent) * scale)) + 4;
    mask.coverage.assign(std::size_t(mask.width) * std::size_t(mask.height), 0.0f);

    x = 2;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        // The fractional part of x is passed on as a subpixel shift, so glyphs keep their exact
        // spacing.
        const float shift = x - std::floor(x);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&font, c, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(std::size_t(w) * std::size_t(h));
            stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scale, scale, shift, 0, c);
            // y0 is negative above the baseline, so oy is the glyph's top row under the 2-pixel
            // top margin.
            const int ox = int(std::floor(x)) + x0, oy = int(std::lround(baseline)) + 2 + y0;
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    const int mx = ox + gx, my = oy + gy;
                    if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
                    float& cell = mask.coverage[std::size_t(my) * std::size_t(mask.width) + std::size_t(mx)];
                    // Where neighbouring glyphs overlap, their coverage adds up and is capped at
                    // 1.
                    cell = std::min(1.0f, cell + float(glyph[std::size_t(gy) * std::size_t(w) + std::size_t(gx)]) / 255.0f);
                }
        }
        x += float(advance) * scale + letterSpacing;
        if (k + 1 < text.size())
            x += float(stbtt_GetCodepointKernAdvance(&font, c, static_cast<unsigned char>(text[k + 1]))) * scale;
    }
    return mask;
}

} // namespace assetgen
