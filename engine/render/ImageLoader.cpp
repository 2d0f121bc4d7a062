#include "ImageLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <SOIL/SOIL.h>

namespace {

[[noreturn]] void failImage(const char* path, const std::string& reason) {
    std::cout << path << std::endl;
    std::cerr << "image \"" << path << "\" could not be loaded: " << reason << std::endl;
    std::exit(EXIT_FAILURE);
}

}  // namespace

unsigned char* loadImage(const char* path, int* width, int* height, int* channels) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        failImage(path, std::strerror(errno));
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file) != 0) {
        std::string reason = std::strerror(errno);
        std::fclose(file);
        failImage(path, reason);
    }
    std::fclose(file);
    if (bytes.empty()) {
        failImage(path, "the file is empty");
    }
    int w = 0;
    int h = 0;
    int c = 0;
    unsigned char* pixels = SOIL_load_image_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &c,
                                                        SOIL_LOAD_AUTO);
    if (pixels == nullptr) {
        failImage(path, SOIL_last_result());
    }
    *width = w;
    *height = h;
    *channels = c;
    return pixels;
}
