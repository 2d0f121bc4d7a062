#pragma once

#include <string>
#include <vector>

// A PNG file written chunk by chunk from the values of its samples, so that a
// test can make the kinds a general writer never does: colour keys, 16-bit
// and packed samples, palettes, Adam7 interlacing.
struct PngFile {
    enum ColourType { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

    int width = 0;
    int height = 0;
    ColourType colourType = rgb;
    int bitDepth = 8;
    bool interlaced = false;
    // PLTE: red, green, blue of each entry.
    std::vector<unsigned char> paletteEntries;
    // tRNS as stored: one alpha per palette entry, or the key's samples,
    // each 16 bits, for grey and RGB.
    std::vector<unsigned char> transparency;
    // Every pixel's samples (palette index, or channels), rows top first,
    // each a value of bitDepth bits.
    std::vector<unsigned> samples;

    std::vector<unsigned char> bytes() const;
    void write(const std::string& path) const;
};
