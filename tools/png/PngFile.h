#pragma once

#include <string>
#include <vector>

#include <zlib.h>

// A PNG file written chunk by chunk from the values of its samples: every
// row behind filter type 0, deflated by zlib at the level asked for. The
// tests make with it the kinds a general writer never does (colour keys,
// 16-bit and packed samples, palettes, Adam7 interlacing); the asset
// generator writes its images with it uncompressed, since the game's decoder
// inflates stored blocks and unfiltered rows far faster than Huffman-coded
// ones.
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
    // zlib's level, 0 (stored blocks) to 9.
    int compression = Z_DEFAULT_COMPRESSION;

    std::vector<unsigned char> bytes() const;
    void write(const std::string& path) const;
};
