/*
 * Checks every image asset twice. It first reads the PNG signature and IHDR header fields straight
 * from the file bytes. It then loads the image through the game's Texture class in a GL context
 * and checks the size and channel count the texture reports.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "AssetNames.h"
#include "GlTestContext.h"
#include "Texture.h"

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes starting at at as a big-endian unsigned value, the byte order of PNG header
// integers; the uint8_t casts stop signed chars from sign-extending into the high bits.
std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

} // namespace

// The image decoder reads 8-bit RGB or RGBA, non-interlaced PNGs only, and
// the textures expect 1024 x 1024.
TEST(ImageAssets, EveryImageIsA1024SquareEightBitNonInterlacedRgbPng) {
    for (const std::string& name : kImageAssets) {
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(assetPath(name));
        // More than 33 bytes covers the 8-byte signature, the chunk length and type, the 13 IHDR
        // data bytes and their CRC.
        ASSERT_GT(bytes.size(), 33u);
        ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        ASSERT_EQ(bytes.substr(12, 4), "IHDR");
        EXPECT_EQ(bigEndian(bytes, 16), 1024u);
        EXPECT_EQ(bigEndian(bytes, 20), 1024u);
        EXPECT_EQ(int(std::uint8_t(bytes[24])), 8) << "bit depth";
        const int colourType = std::uint8_t(bytes[25]);
        EXPECT_TRUE(colourType == 2 || colourType == 6) << "colour type " << colourType;
        EXPECT_EQ(int(std::uint8_t(bytes[28])), 0) << "interlace method";

        // As the game loads it.
        ensureGlContext();
        Texture texture(assetPath(name), 1024, 1024, false, false);
        texture.load();
        EXPECT_NE(texture.textureId, 0u);
        EXPECT_EQ(texture.width, 1024);
        EXPECT_EQ(texture.height, 1024);
        ASSERT_NE(texture.channels, nullptr);
        EXPECT_TRUE(*texture.channels == 3 || *texture.channels == 4) << *texture.channels;
        texture.unload();
    }
}
