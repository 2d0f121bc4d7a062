/*
 * Serialises a PngFile into PNG bytes. bytes builds the raw scanlines with appendRows, once per
 * Adam7 pass when interlaced. It deflates them with zlib, then places IHDR, optional PLTE and
 * tRNS, IDAT and IEND after the signature, each framed by chunk. write stores those bytes at a
 * path.
 */
#include "PngFile.h"

#include <fstream>
#include <stdexcept>

namespace {

// Samples per pixel; a palette pixel is a single index.
int channelsOf(PngFile::ColourType type) {
    switch (type) {
    case PngFile::grey:
    case PngFile::palette:
        return 1;
    case PngFile::greyAlpha:
        return 2;
    case PngFile::rgb:
        return 3;
    case PngFile::rgba:
        return 4;
    }
    return 0;
}

// Big-endian, as PNG stores integers: 300 becomes 00 00 01 2C.
void put32(std::vector<unsigned char>& out, unsigned long value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    // The length counts only the data, while the CRC covers the type bytes and the data, hence the
    // combined buffer.
    put32(out, data.size());
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(0, typed.data(), static_cast<uInt>(typed.size())));
}

// The rows of the pixels at (x0 + i dx, y0 + j dy), each behind filter
// type 0, samples packed from the high bits down and rows padded to a byte.
void appendRows(std::vector<unsigned char>& raw, const PngFile& png, int x0, int y0, int dx, int dy) {
    const int channels = channelsOf(png.colourType);
    for (int y = y0; y < png.height; y += dy) {
        // A pass starting past the right edge has no pixels in any row, and such a pass gets no
        // filter bytes either.
        if (x0 >= png.width) {
            return;
        }
        raw.push_back(0);
        unsigned bits = 0;
        int used = 0;
        for (int x = x0; x < png.width; x += dx) {
            for (int c = 0; c < channels; ++c) {
                unsigned value = png.samples.at((static_cast<size_t>(y) * png.width + x) * channels + c);
                if (png.bitDepth == 16) {
                    raw.push_back(static_cast<unsigned char>(value >> 8));
                    raw.push_back(static_cast<unsigned char>(value));
                } else if (png.bitDepth == 8) {
                    raw.push_back(static_cast<unsigned char>(value));
                } else {
                    // Sub-byte samples fill from the high bits down: at depth 2, grey pixels 1, 2,
                    // 3 make the six bits 011011.
                    bits = (bits << png.bitDepth) | value;
                    used += png.bitDepth;
                    if (used == 8) {
                        raw.push_back(static_cast<unsigned char>(bits));
                        bits = 0;
                        used = 0;
                    }
                }
            }
        }
        if (used > 0) {
            // The row's last byte is padded on the right: those six bits become 01101100.
            raw.push_back(static_cast<unsigned char>(bits << (8 - used)));
        }
    }
}

}  // namespace

std::vector<unsigned char> PngFile::bytes() const {
    std::vector<unsigned char> raw;
    if (interlaced) {
        // Adam7: x start, y start, x step, y step of each of the seven passes.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) {
            appendRows(raw, *this, p[0], p[1], p[2], p[3]);
        }
    } else {
        appendRows(raw, *this, 0, 0, 1, 1);
    }
    // compressBound is zlib's worst case, so one call suffices; the buffer is then cut to the size
    // written.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), compression) != Z_OK) {
        throw std::runtime_error("zlib could not compress the rows");
    }
    packed.resize(packedSize);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<unsigned long>(width));
    put32(header, static_cast<unsigned long>(height));
    header.push_back(static_cast<unsigned char>(bitDepth));
    header.push_back(static_cast<unsigned char>(colourType));
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(interlaced ? 1 : 0);
    chunk(out, "IHDR", header);
    // Empty vectors leave these chunks out; the order keeps PLTE before tRNS and both before IDAT.
    if (!paletteEntries.empty()) {
        chunk(out, "PLTE", paletteEntries);
    }
    if (!transparency.empty()) {
        chunk(out, "tRNS", transparency);
    }
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

void PngFile::write(const std::string& path) const {
    std::vector<unsigned char> content = bytes();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // An open or write failure shows in the stream state and becomes an exception here.
    if (!file) {
        throw std::runtime_error("could not write " + path);
    }
}
