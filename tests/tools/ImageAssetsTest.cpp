#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <SOIL/SOIL.h>
#include <gtest/gtest.h>

#include "AssetNames.h"

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        ASSERT_GT(bytes.size(), 33u);
        ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        ASSERT_EQ(bytes.substr(12, 4), "IHDR");
        EXPECT_EQ(bigEndian(bytes, 16), 1024u);
        EXPECT_EQ(bigEndian(bytes, 20), 1024u);
        EXPECT_EQ(int(std::uint8_t(bytes[24])), 8) << "bit depth";
        const int colourType = std::uint8_t(bytes[25]);
        EXPECT_TRUE(colourType == 2 || colourType == 6) << "colour type " << colourType;
        EXPECT_EQ(int(std::uint8_t(bytes[28])), 0) << "interlace method";

        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = SOIL_load_image(assetPath(name).c_str(), &width, &height, &channels, SOIL_LOAD_AUTO);
        ASSERT_NE(pixels, nullptr) << SOIL_last_result();
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 1024);
        EXPECT_TRUE(channels == 3 || channels == 4) << channels;
        SOIL_free_image_data(pixels);
    }
}
