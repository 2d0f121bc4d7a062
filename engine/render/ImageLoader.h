#pragma once

#include <chrono>
#include <memory>
#include <string>

// Frees pixels that decodeImage or loadImage returned.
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

// The decoder program built with the engine (see ImageDecoderReply.h).
extern const char* const imageDecoderProgram;
// Far above the time the largest of the game's images takes, some 10 ms.
constexpr std::chrono::milliseconds imageDecodeTimeLimit{10000};

// How decodeImage runs the decoder: the engine's own program and limit
// unless a caller (a test, a fuzzer) says otherwise.
struct ImageDecoding {
    std::string program = imageDecoderProgram;
    std::chrono::milliseconds timeLimit = imageDecodeTimeLimit;
};

// Opens the file and has it decoded by a decoder process of its own, which
// SOIL can crash or hang without harm to this one: a signal, a decode over
// the time limit, or a reply that does not add up is a failure like any
// other, with the reason. Any thread may call it; each call has its own
// process and waits for it.
DecodedImage decodeImage(const std::string& path, const ImageDecoding& how = {});

// Decodes the file; the caller owns the pixels and frees them with
// freeImage. A file that cannot be opened or decoded is fatal, see failImage.
unsigned char* loadImage(const char* path, int* width, int* height, int* channels);

// Ends the program over an image that could not be loaded. The image worker
// is stopped first, so no other thread is reading a file when the program
// ends; then the path goes to standard output, the reason to standard error,
// and the exit status is a failure. Not for the worker's own tasks.
[[noreturn]] void failImage(const std::string& path, const std::string& reason);
