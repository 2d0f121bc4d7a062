// Writes the image fuzzer's seeds into the folder it is given: small files
// of each kind SOIL reads (PNG, JPEG, BMP, TGA, PSD, HDR, DDS), plain and
// compressed where the format has both, so that mutations start from every
// reader's inner paths rather than from its first test of the signature.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "PngFile.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Set once by main before any save, and every seed file goes under it.
std::string folder;

// The temporary stream is flushed and closed at the end of this statement, so each seed is
// complete on disk before the next is written.
void save(const std::string& name, const Bytes& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A few colours that repeat, so run-length coders have runs to find.
Bytes pixels(int width, int height, int channels) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // x / 2 gives every colour to two neighbouring pixels, and c * 80 sets the
                // channels apart; for x = 3, y = 1, c = 2 this is (1 + 1) * 37 + 160 = 234, and &
                // 255 keeps any sum within a byte.
                out.push_back(static_cast<unsigned char>(((x / 2 + y) * 37 + c * 80) & 255));
            }
        }
    }
    return out;
}

// Every PNG seed is 5 x 3; compression and interlacing default to 6 and false unless a caller
// passes others.
void png(const std::string& name, PngFile::ColourType type, int channels, Bytes transparency = {},
         int compression = 6, bool interlaced = false) {
    PngFile file;
    file.width = 5;
    file.height = 3;
    file.colourType = type;
    file.compression = compression;
    file.interlaced = interlaced;
    file.transparency = std::move(transparency);
    if (type == PngFile::palette) {
        file.paletteEntries = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
        // The 15 samples are the indices 0, 1, 2, 3, 0 and so on, which stay below the count of
        // colours listed above.
        for (int i = 0; i < file.width * file.height; ++i) {
            file.samples.push_back(unsigned(i % 4));
        }
    } else {
        for (unsigned char sample : pixels(file.width, file.height, channels)) {
            file.samples.push_back(sample);
        }
    }
    save(name, file.bytes());
}

// Adds size bytes from the writer's buffer to the end of out, since the writer may call back more
// than once per image.
void append(Bytes& out, const void* data, int size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// stb_image_write writes through a callback, so nothing of it touches a file name.
Bytes written(int (*write)(stbi_write_func*, void*, int, int, int, const void*), int width, int height,
              int channels) {
    Bytes out;
    Bytes in = pixels(width, height, channels);
    // The lambda captures nothing, so it converts to the plain function pointer stb expects; the
    // target vector travels as the context argument.
    write([](void* context, void* data, int size) { append(*static_cast<Bytes*>(context), data, size); }, &out,
          width, height, channels, in.data());
    return out;
}

Bytes jpeg(int width, int height, int channels, int quality) {
    Bytes out;
    Bytes in = pixels(width, height, channels);
    stbi_write_jpg_to_func([](void* context, void* data, int size) { append(*static_cast<Bytes*>(context), data, size); },
                           &out, width, height, channels, in.data(), quality);
    return out;
}

Bytes hdr(int width, int height) {
    Bytes out;
    std::vector<float> in;
    for (unsigned char sample : pixels(width, height, 3)) {
        // Dividing by 64 spreads the samples from 0 to 255 / 64 ≈ 3.98, so the HDR file holds
        // values above 1 as well as below.
        in.push_back(sample / 64.0f);
    }
    stbi_write_hdr_to_func([](void* context, void* data, int size) { append(*static_cast<Bytes*>(context), data, size); },
                           &out, width, height, 3, in.data());
    return out;
}

// Writes the high byte first; the casts keep only the low 16 bits of value.
void big16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// Splits the value into two halves, high half first, so 0x00010002 is written as 00 01 00 02.
void big32(Bytes& out, uint32_t value) {
    big16(out, value >> 16);
    big16(out, value & 0xffff);
}

// Writes the low byte first, the order the DDS fields are stored in.
void little32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// Photoshop: planar 8-bit RGB, raw or PackBits rows.
Bytes psd(bool packBits) {
    const int width = 4;
    const int height = 2;
    const int channels = 3;
    Bytes out = {'8', 'B', 'P', 'S'};
    // The header is big-endian throughout: version, six zero bytes, channels, height, width and
    // bit depth.
    big16(out, 1);
    out.insert(out.end(), 6, 0);
    big16(out, channels);
    big32(out, height);
    big32(out, width);
    big16(out, 8);
    big16(out, 3);  // RGB
    big32(out, 0);  // colour mode data
    big32(out, 0);  // image resources
    big32(out, 0);  // layers and masks
    big16(out, packBits ? 1 : 0);
    Bytes in = pixels(width, height, channels);
    if (!packBits) {
        // Planar order stores all of one channel before the next; for c = 1 and i = 5 the byte is
        // in[5 * 3 + 1], which is in[16].
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < width * height; ++i) {
                out.push_back(in[i * channels + c]);
            }
        }
        return out;
    }
    // Each row as one literal run: a length byte, then the row.
    for (int row = 0; row < channels * height; ++row) {
        big16(out, 1 + width);
    }
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height; ++y) {
            // A PackBits length byte n from 0 to 127 means n + 1 literal bytes follow, so width -
            // 1 = 3 covers the 4 bytes of the row.
            out.push_back(static_cast<unsigned char>(width - 1));
            for (int x = 0; x < width; ++x) {
                out.push_back(in[(y * width + x) * channels + c]);
            }
        }
    }
    return out;
}

// DirectDraw surfaces: uncompressed (blue, green, red first) or DXT blocks.
Bytes dds(int width, int height, uint32_t fourCc, int bitsPerPixel, bool alpha, bool mipmaps, bool cube) {
    Bytes out = {'D', 'D', 'S', ' '};
    little32(out, 124);
    little32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (mipmaps ? 0x20000 : 0));
    little32(out, static_cast<uint32_t>(height));
    little32(out, static_cast<uint32_t>(width));
    little32(out, 0);
    little32(out, 0);
    little32(out, mipmaps ? 2 : 0);
    for (int i = 0; i < 11; ++i) {
        little32(out, 0);
    }
    little32(out, 32);
    little32(out, (fourCc != 0 ? 0x4 : 0x40) | (alpha ? 0x1 : 0));
    little32(out, fourCc);
    little32(out, static_cast<uint32_t>(bitsPerPixel));
    little32(out, 0xff0000);
    little32(out, 0x00ff00);
    little32(out, 0x0000ff);
    little32(out, alpha ? 0xff000000 : 0);
    little32(out, 0x1000 | (mipmaps ? 0x400008 : 0));
    little32(out, cube ? 0xfe00 : 0);
    little32(out, 0);
    little32(out, 0);
    little32(out, 0);
    const int faces = cube ? 6 : 1;
    size_t size;
    if (fourCc != 0) {
        const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
        // fourCc packs the first character into the low byte, so >> 24 gives the last one. "DXT1"
        // at 8 x 4 has 2 * 1 blocks of 8 bytes, which is 16 bytes; "DXT5" at 8 x 8 has 4 blocks of
        // 16 bytes, which is 64 bytes.
        size = blocks * ((fourCc >> 24) == '1' ? 8 : 16);
    } else {
        size = size_t(width) * size_t(height) * size_t(bitsPerPixel / 8);
    }
    if (mipmaps) {
        // Adds a quarter for the smaller levels; for the DXT5 seed, 64 becomes 80.
        size += size / 4;
    }
    // Gives size bytes for each face, so a cube has six times as much.
    Bytes body = pixels(int(size), faces, 1);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

uint32_t fourCc(const char* name) {
    return uint32_t(name[0]) | uint32_t(name[1]) << 8 | uint32_t(name[2]) << 16 | uint32_t(name[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
    // Anything other than a single folder argument ends with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    folder = argv[1];

    png("rgb.png", PngFile::rgb, 3);
    png("rgba.png", PngFile::rgba, 4);
    png("grey-alpha.png", PngFile::greyAlpha, 2);
    png("grey-key.png", PngFile::grey, 1, {0, 37});
    png("rgb-key.png", PngFile::rgb, 3, {0, 0, 0, 80, 0, 160});
    png("palette.png", PngFile::palette, 1, {128, 0});
    // Compression 0 here, where the other PNG seeds take the default of 6.
    png("rgb-stored.png", PngFile::rgb, 3, {}, 0);

    save("rgb.jpg", jpeg(8, 8, 3, 90));
    save("grey.jpg", jpeg(16, 9, 1, 50));
    save("rgb.bmp", written(stbi_write_bmp_to_func, 5, 3, 3));
    save("rgba.bmp", written(stbi_write_bmp_to_func, 3, 2, 4));
    // The RLE switch is a global of stb_image_write, so it is set before each TGA write.
    stbi_write_tga_with_rle = 0;
    save("rgb.tga", written(stbi_write_tga_to_func, 5, 3, 3));
    stbi_write_tga_with_rle = 1;
    save("rgba-rle.tga", written(stbi_write_tga_to_func, 6, 2, 4));
    save("rgb-raw.psd", psd(false));
    save("rgb-packbits.psd", psd(true));
    save("flat.hdr", hdr(4, 2));
    // At 16 pixels wide, stb's HDR writer can run-length code the scanlines; at 4 wide it writes
    // them flat.
    save("rle.hdr", hdr(16, 2));
    save("rgb.dds", dds(4, 2, 0, 24, false, false, false));
    save("rgba-mipmaps.dds", dds(4, 4, 0, 32, true, true, false));
    save("dxt1.dds", dds(8, 4, fourCc("DXT1"), 0, false, false, false));
    save("dxt5-mipmaps.dds", dds(8, 8, fourCc("DXT5"), 0, true, true, false));
    // The cube seed writes six faces of 4 x 4 DXT3 blocks.
    save("dxt3-cube.dds", dds(4, 4, fourCc("DXT3"), 0, true, false, true));
    return 0;
}
