#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "GlTestContext.h"
#include "ImageLoader.h"
#include "PngFile.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 3 x 2 pixels, the first colour twice: it serves as the colour key.
const std::vector<unsigned> rgbSamples = {10, 20, 30, 40, 50, 60, 10, 20, 30, 70, 80, 90, 100, 110, 120, 40, 50, 60};
const std::vector<unsigned> greySamples = {5, 6, 7, 8, 9, 7};
const std::vector<unsigned> paletteIndices = {0, 1, 2, 3, 2, 1};
const Bytes paletteEntries = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};

Bytes png(PngFile::ColourType type, int bitDepth, std::vector<unsigned> samples, Bytes transparency = {},
          bool interlaced = false) {
    PngFile file;
    file.width = type == PngFile::rgba ? 2 : 3;
    file.height = 2;
    file.colourType = type;
    file.bitDepth = bitDepth;
    file.interlaced = interlaced;
    if (type == PngFile::palette) {
        file.paletteEntries = paletteEntries;
    }
    file.transparency = std::move(transparency);
    file.samples = std::move(samples);
    return file.bytes();
}

// A 16 x 16 RGB file that ends in the middle of its image data.
Bytes cutShortPng() {
    PngFile file;
    file.width = 16;
    file.height = 16;
    for (unsigned i = 0; i < 16 * 16 * 3; ++i) {
        file.samples.push_back((i * 7919u) & 255u);
    }
    Bytes bytes = file.bytes();
    bytes.resize(bytes.size() / 2);
    return bytes;
}

void put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// An uncompressed 24-bit DDS file: its pixels are stored blue, green, red.
Bytes dds(int width, int height, const Bytes& bgr) {
    Bytes out = {'D', 'D', 'S', ' '};
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put32(out, static_cast<uint32_t>(height));
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(width * 3));
    for (int i = 0; i < 2 + 11; ++i) {
        put32(out, 0);  // depth, mipmap count, reserved
    }
    put32(out, 32);    // pixel format size
    put32(out, 0x40);  // RGB
    put32(out, 0);
    put32(out, 24);
    put32(out, 0xff0000);
    put32(out, 0x00ff00);
    put32(out, 0x0000ff);
    put32(out, 0);
    put32(out, 0x1000);  // a texture
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    out.insert(out.end(), bgr.begin(), bgr.end());
    return out;
}

// The bytes with those at `at` on replaced.
Bytes edited(Bytes bytes, size_t at, const Bytes& with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// 3 x 2 RGB in stored deflate blocks: byte 43 is the first block's header.
Bytes storedPng() {
    PngFile file;
    file.width = 3;
    file.height = 2;
    file.samples = rgbSamples;
    file.compression = 0;
    return file.bytes();
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Each file as SOIL decodes it, asking for no channel conversion: its size,
// channel count and pixel bytes, or its refusal, which ends the program with
// the path on standard output and on standard error with the reason. A
// decoder of today's PNG rules gives other answers for the colour keys and
// loads the 16-bit, 4-bit and interlaced files. The files live under the
// build folder: the child of a death test runs this body again and must
// find the same paths.
TEST(ImageFiles, DecodeAsSoilDecodesThemOrEndTheProgramNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        Bytes file;
        int width, height, channels;
        Bytes pixels;
        // Set when it is refused.
        const char* reason;
    };
    const Case cases[] = {
        {"rgb.png", png(PngFile::rgb, 8, rgbSamples), 3, 2, 3,
         {10, 20, 30, 40, 50, 60, 10, 20, 30, 70, 80, 90, 100, 110, 120, 40, 50, 60}, nullptr},
        {"rgba.png", png(PngFile::rgba, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255}), 2, 2, 4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255}, nullptr},
        // A colour key keeps the file's channel count and its colours: the
        // key colour stays opaque. (SOIL itself lays these pixels out with an
        // alpha byte each, while it reports the file's count.)
        {"rgb-key.png", png(PngFile::rgb, 8, rgbSamples, {0, 40, 0, 50, 0, 60}), 3, 2, 3,
         {10, 20, 30, 40, 50, 60, 10, 20, 30, 70, 80, 90, 100, 110, 120, 40, 50, 60}, nullptr},
        {"grey-key.png", png(PngFile::grey, 8, greySamples, {0, 7}), 3, 2, 1, {5, 6, 7, 8, 9, 7}, nullptr},
        {"palette.png", png(PngFile::palette, 8, paletteIndices), 3, 2, 3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7, 0, 0, 255, 0, 255, 0}, nullptr},
        // Entries past the end of tRNS are opaque.
        {"palette-alpha.png", png(PngFile::palette, 8, paletteIndices, {128, 0}), 3, 2, 4,
         {255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 255, 9, 8, 7, 255, 0, 0, 255, 255, 0, 255, 0, 0}, nullptr},
        {"dds-rgb.dds", dds(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 2, 2, 3,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}, nullptr},
        {"rgb-16-bit.png",
         png(PngFile::rgb, 16, {1000, 2000, 3000, 40000, 50000, 60000, 1, 2, 3, 70, 80, 90, 100, 110, 120, 65535, 0, 256}),
         0, 0, 0, {}, "PNG not supported: 8-bit only"},
        {"palette-4-bit.png", png(PngFile::palette, 4, paletteIndices), 0, 0, 0, {}, "PNG not supported: 8-bit only"},
        {"rgb-interlaced.png", png(PngFile::rgb, 8, rgbSamples, {}, true), 0, 0, 0, {},
         "PNG not supported: interlaced mode"},
        {"cut-short.png", cutShortPng(), 0, 0, 0, {}, "Corrupt PNG"},
        {"text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', '\n'}, 0, 0, 0, {},
         "Image not of any known type, or corrupt"},
        {"empty.png", {}, 0, 0, 0, {}, "Image not of any known type, or corrupt"},
        {"missing.png", {}, 0, 0, 0, {}, "No such file or directory"},
    };
    const std::string base = std::string(KEL_BINARY_DIR) + "/image-file-";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base + c.name;
        if (std::string(c.name) == "missing.png") {
            std::remove(path.c_str());
        } else {
            writeFile(path, c.file);
        }
        if (c.reason == nullptr) {
            int width = 0, height = 0, channels = 0;
            unsigned char* pixels = loadImage(path.c_str(), &width, &height, &channels);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(channels, c.channels);
            ASSERT_EQ(c.pixels.size(), static_cast<size_t>(c.width) * c.height * c.channels);
            EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels);
            freeImage(pixels);
            continue;
        }
        const std::string stdoutFile = base + "stdout.txt";
        int width = 0, height = 0, channels = 0;
        EXPECT_EXIT(
            {
                stdoutToFile(stdoutFile);
                loadImage(path.c_str(), &width, &height, &channels);
            },
            ::testing::ExitedWithCode(EXIT_FAILURE),
            "image \"" + path + "\" could not be loaded: " + c.reason);
        EXPECT_EQ(readFile(stdoutFile), path + "\n");
    }
}

// Files that SOIL does not survive: it loops, trips its own assertion or
// stack check, or writes through a pointer its size arithmetic broke. Each
// still ends the program as any image that does not load does: status 1,
// the path on standard output and the reason on standard error. The undamaged
// file each was made from decodes. (What a crash is called depends on the
// build: the sanitizers turn a segmentation fault into an exit of their own.)
struct DamagedFile {
    const char* name;
    Bytes file;
    // The file before the damage, when there was one.
    Bytes undamaged;
    const char* reason;
};

void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

const char* const crashed = "the decoder (crashed \\(SIG[A-Z]+\\)|ended with status [0-9]+)";
const char* const looped = "the decoder did not finish within 10 s";

class DamagedImageFiles : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedImageFiles, EndTheProgramNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DamagedFile& c = GetParam();
    if (!c.undamaged.empty()) {
        const std::string before = std::string(KEL_BINARY_DIR) + "/undamaged-" + c.name;
        writeFile(before, c.undamaged);
        EXPECT_NE(decodeImage(before).pixels, nullptr) << decodeImage(before).failure;
    }
    const std::string path = std::string(KEL_BINARY_DIR) + "/damaged-" + c.name;
    writeFile(path, c.file);
    const std::string stdoutFile = path + ".stdout";
    int width = 0, height = 0, channels = 0;
    EXPECT_EXIT(
        {
            stdoutToFile(stdoutFile);
            loadImage(path.c_str(), &width, &height, &channels);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "image \"" + path + "\" could not be loaded: " + c.reason);
    EXPECT_EQ(readFile(stdoutFile), path + "\n");
}

const Bytes tgaColourMapped = {0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x02,
                               0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x01};
const Bytes tgaRgb = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x02, 0x00, 0x01, 0x00, 0x18, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
const Bytes ddsRgb = dds(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
// Pixel format flags at 80 (compressed), its four-character code at 84.
const Bytes ddsDxt1 = edited(edited(ddsRgb, 80, {0x04, 0, 0, 0}), 84, {'D', 'X', 'T', '1'});
const Bytes rgbKeyPng = png(PngFile::rgb, 8, rgbSamples, {0, 40, 0, 50, 0, 60});
// tRNS made a chunk SOIL skips: its length field is at 33, its name at 37.
const Bytes unknownChunkPng = edited(rgbKeyPng, 40, {'X'});

INSTANTIATE_TEST_SUITE_P(
    ImageFiles, DamagedImageFiles,
    ::testing::Values(
        // At the end of the file the marker's length reads as 0; SOIL steps
        // back onto the marker and reads it again.
        DamagedFile{"jpeg-app0-at-the-end", {0xff, 0xd8, 0xff, 0xe0}, {}, looped},
        DamagedFile{"png-chunk-length-minus-12", edited(unknownChunkPng, 33, {0xff, 0xff, 0xff, 0xf4}),
                    unknownChunkPng, looped},
        // A stored deflate block made a dynamic Huffman one.
        DamagedFile{"png-block-type-changed", edited(storedPng(), 43, {0x05}), storedPng(), crashed},
        // Colour map entries of 40 bits overrun SOIL's stack.
        DamagedFile{"tga-colour-map-of-40-bits", edited(tgaColourMapped, 7, {0x28}), tgaColourMapped, crashed},
        DamagedFile{"tga-65535-by-65535", edited(tgaRgb, 12, {0xff, 0xff, 0xff, 0xff}), tgaRgb, crashed},
        DamagedFile{"tga-17-bytes", cut(edited(tgaRgb, 12, {0xff, 0xff, 0xff, 0xff, 0x20}), 17), {}, crashed},
        // 3 x 32768 x 32768 is negative in SOIL's int.
        DamagedFile{"dds-32768-by-32768", edited(edited(ddsRgb, 12, {0x00, 0x80, 0, 0}), 16, {0x00, 0x80, 0, 0}),
                    ddsRgb, crashed},
        DamagedFile{"dds-dxt1-32768-by-32768",
                    edited(edited(ddsDxt1, 12, {0x00, 0x80, 0, 0}), 16, {0x00, 0x80, 0, 0}), ddsDxt1, crashed},
        // 3 x 65536 x 65536 wraps to 0: SOIL returns an empty buffer.
        DamagedFile{"dds-65536-by-65536", edited(edited(ddsRgb, 12, {0, 0, 1, 0}), 16, {0, 0, 1, 0}), ddsRgb,
                    "SOIL's sizes overflow: it reports 65536 x 65536 pixels of 3 channels, more than it holds"},
        // SOIL would take the missing pixels from whatever its buffers held.
        DamagedFile{"dds-cut-short", cut(ddsRgb, 134), ddsRgb,
                    "DDS file cut short: it holds less image data than its header claims"},
        DamagedFile{"dds-dxt1-cut-short", cut(ddsDxt1, 132), ddsDxt1,
                    "DDS file cut short: it holds less image data than its header claims"}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// SOIL brings its own stb_image and exports its names. Were the decoder
// program to export them as well (a stb implementation compiled in without
// STB_IMAGE_STATIC, say), the dynamic linker would hand that copy to every
// caller, SOIL's own decoder included. The dynamic linker's own account of a
// decode says where each name was found.
TEST(ImageFiles, TheDecoderNamesAreSoilsOwn) {
    const std::string image = makeTempDir() + "/rgb.png";
    writeFile(image, png(PngFile::rgb, 8, rgbSamples));
    std::string log;
    ASSERT_EQ(runCommand("(LD_DEBUG=bindings '" + std::string(imageDecoderProgram) + "' < '" + image + "' >/dev/null)",
                         &log),
              0)
        << log;
    std::istringstream lines(log);
    std::string line;
    std::set<std::string> names;
    while (std::getline(lines, line)) {
        size_t at = line.find("symbol `stbi_");
        if (at == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(at + 8, line.find('\'', at + 8) - at - 8);
        names.insert(name);
        const std::string target = line.substr(line.find(" to ") + 4);
        EXPECT_NE(target.find("libSOIL"), std::string::npos) << name << " taken from " << target;
    }
    EXPECT_TRUE(names.count("stbi_load_from_file")) << log;
    EXPECT_TRUE(names.count("stbi_png_load_from_file")) << log;
}
