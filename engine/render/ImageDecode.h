#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

// Frees pixels that a decode returned.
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

// How a decode runs: the engine's own program and limit unless a caller (a
// test, a fuzzer) says otherwise.
struct ImageDecoding {
    std::string program = imageDecoderProgram;
    std::chrono::milliseconds timeLimit = imageDecodeTimeLimit;
};

// One image file being decoded by a decoder process of its own, which SOIL
// can crash or hang without harm to this one: start opens the file and
// starts the process, finish waits for its reply. A signal, a decode over
// the time limit (counted from the start), or a reply that does not add up
// is a failure like any other, with the reason. Decodes started one after
// another run at once, each in its process.
//
// Any thread may start or finish a decode, one thread at a time for each.
// Whoever holds it owns the process: a decode destroyed unfinished stops
// its process and waits for its end.
class ImageDecode {
public:
    static ImageDecode start(const std::string& path, const ImageDecoding& how = {});

    ImageDecode(ImageDecode&& other) noexcept;
    ImageDecode& operator=(ImageDecode&&) = delete;
    ImageDecode(const ImageDecode&) = delete;
    ImageDecode& operator=(const ImageDecode&) = delete;
    ~ImageDecode();

    // The decoded image or the reason there is none; once only.
    DecodedImage finish();

private:
    ImageDecode() = default;

    std::chrono::milliseconds timeLimit{0};
    std::chrono::steady_clock::time_point deadline;
    // The decoder's process and the pipe its reply comes through, while
    // it runs.
    pid_t pid = -1;
    int replyEnd = -1;
    // Why it could not even start.
    std::string failure;
};
