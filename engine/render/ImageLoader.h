#pragma once

#include <string>

// An image file decoded with its own channel count (1 to 4, 8 bits each,
// tightly packed, top row first), or why it could not be.
struct DecodedImage {
    // Null when the file could not be read or decoded; owned by whoever
    // takes it, freed with freeImage.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::string failure;
};

// Reads and decodes the file. Touches nothing shared: several threads may
// decode at once.
DecodedImage decodeImage(const std::string& path);

// Decodes the file; the caller owns the pixels and frees them with
// freeImage. A file that cannot be opened or decoded is fatal, see failImage.
unsigned char* loadImage(const char* path, int* width, int* height, int* channels);

// Ends the program over an image that could not be loaded: its path goes to
// standard output, the reason to standard error, and the exit status is a
// failure.
[[noreturn]] void failImage(const std::string& path, const std::string& reason);

void freeImage(unsigned char* pixels);
