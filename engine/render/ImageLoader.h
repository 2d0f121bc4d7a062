#pragma once

#include <memory>
#include <string>

// Frees pixels that the image decoder made.
void freeImage(unsigned char* pixels);

struct ImageRelease {
    void operator()(unsigned char* pixels) const { freeImage(pixels); }
};
using ImagePixels = std::unique_ptr<unsigned char, ImageRelease>;

// An image file as SOIL decodes it, with its own channel count (1 to 4,
// 8 bits each, top row first), or why it could not be.
struct DecodedImage {
    // Null when the file could not be opened or decoded.
    ImagePixels pixels;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::string failure;
};

// Opens and decodes the file. Any thread may call it: the decoder keeps
// shared state, so calls take turns.
DecodedImage decodeImage(const std::string& path);

// Decodes the file; the caller owns the pixels and frees them with
// freeImage. A file that cannot be opened or decoded is fatal, see failImage.
unsigned char* loadImage(const char* path, int* width, int* height, int* channels);

// Ends the program over an image that could not be loaded. The image worker
// is stopped first, so no other thread is reading a file when the program
// ends; then the path goes to standard output, the reason to standard error,
// and the exit status is a failure. Not for the worker's own tasks.
[[noreturn]] void failImage(const std::string& path, const std::string& reason);
