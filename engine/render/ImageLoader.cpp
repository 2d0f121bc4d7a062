#include "ImageLoader.h"

#include <cerrno>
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
