#include "ImageLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

// stb_image keeps its failure reason per thread, and nothing else shared
// changes while it decodes. Static: SOIL, if linked too, exports the same names.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

DecodedImage decodeImage(const std::string& path) {
    DecodedImage image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        image.failure = std::strerror(errno);
        return image;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file) != 0) {
        image.failure = std::strerror(errno);
        std::fclose(file);
        return image;
    }
    std::fclose(file);
    if (bytes.empty()) {
        image.failure = "the file is empty";
        return image;
    }
    image.pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &image.width, &image.height,
                                         &image.channels, 0);
    if (image.pixels == nullptr) {
        image.failure = stbi_failure_reason();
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
    return image.pixels;
}

void failImage(const std::string& path, const std::string& reason) {
    std::cout << path << std::endl;
    std::cerr << "image \"" << path << "\" could not be loaded: " << reason << std::endl;
    std::exit(EXIT_FAILURE);
}

void freeImage(unsigned char* pixels) { stbi_image_free(pixels); }
