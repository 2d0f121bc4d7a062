#include "ImageLoader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

#include <SOIL/SOIL.h>
#include <SOIL/stb_image_aug.h>

#include "ImageWorker.h"

namespace {

// SOIL keeps its failure text in one global and builds its decoding tables
// on first use: one decode at a time.
std::mutex decoderTurn;

uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Whether the file is a grey or RGB PNG with a colour key (a tRNS chunk
// before its image data). SOIL reports such a file's own channel count but
// lays its pixels out with an alpha byte each. Leaves the file at its start.
bool colourKeyedPng(FILE* file) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8 + 8 + 13];
    bool keyed = false;
    std::rewind(file);
    if (std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, signature, 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0 && (head[25] == 0 || head[25] == 2)) {
        // Past IHDR's data and CRC, then chunk by chunk up to the image data.
        long at = 8 + 8 + long(bigEndian32(head + 8)) + 4;
        unsigned char chunk[8];
        while (std::fseek(file, at, SEEK_SET) == 0 && std::fread(chunk, 1, 8, file) == 8 &&
               std::memcmp(chunk + 4, "IDAT", 4) != 0) {
            if (std::memcmp(chunk + 4, "tRNS", 4) == 0) {
                keyed = true;
                break;
            }
            at += 8 + long(bigEndian32(chunk)) + 4;
        }
    }
    std::rewind(file);
    return keyed;
}

// Drops the alpha byte SOIL added to each pixel, so that the pixels are
// tightly packed at the channel count it reports.
void dropAddedAlpha(unsigned char* pixels, int width, int height, int channels) {
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        std::memmove(pixels + i * channels, pixels + i * (channels + 1), size_t(channels));
    }
}

}  // namespace

void freeImage(unsigned char* pixels) { SOIL_free_image_data(pixels); }

DecodedImage decodeImage(const std::string& path) {
    DecodedImage image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        image.failure = std::strerror(errno);
        return image;
    }
    {
        // The stdio decoder that SOIL_load_image itself uses. Its memory
        // decoder trusts the lengths a file states and reads past the end of
        // the buffer of a file cut short.
        std::lock_guard<std::mutex> turn(decoderTurn);
        image.pixels.reset(stbi_load_from_file(file, &image.width, &image.height, &image.channels, SOIL_LOAD_AUTO));
        if (image.pixels != nullptr && (image.channels == 1 || image.channels == 3) && colourKeyedPng(file)) {
            dropAddedAlpha(image.pixels.get(), image.width, image.height, image.channels);
        }
        if (image.pixels == nullptr) {
            // Some refusals set no text, and before the first there is none.
            const char* reason = stbi_failure_reason();
            image.failure = reason != nullptr ? reason : "not an image that SOIL decodes";
        }
    }
    std::fclose(file);
    if (image.pixels == nullptr) {
        image.width = 0;
        image.height = 0;
        image.channels = 0;
    }
    return image;
}

unsigned char* loadImage(const char* path, int* width, int* height, int* channels) {
    DecodedImage image = decodeImage(path);
    if (image.pixels == nullptr) {
        failImage(path, image.failure);
    }
    *width = image.width;
    *height = image.height;
    *channels = image.channels;
    return image.pixels.release();
}

void failImage(const std::string& path, const std::string& reason) {
    ImageWorker::stop();
    std::cout << path << std::endl;
    std::cerr << "image \"" << path << "\" could not be loaded: " << reason << std::endl;
    std::exit(EXIT_FAILURE);
}
