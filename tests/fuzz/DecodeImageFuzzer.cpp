// Feeds arbitrary bytes to decodeImage as an image file. Whatever SOIL does
// with them in the decoder process (decode, refuse, crash, loop), this
// process gets either pixels of the size it was told or a reason: any crash,
// hang, leak or undefined behaviour here is a fault, and so is a result that
// is neither.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInputFile.h"
#include "ImageLoader.h"

namespace {

FuzzInputFile* input = nullptr;
ImageDecoding decoding;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = new FuzzInputFile("input");
    // Inputs that loop SOIL come often: a short limit keeps them cheap.
    decoding.timeLimit = std::chrono::milliseconds(100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input->write(data, size);
    DecodedImage image = decodeImage(input->path, decoding);
    if (image.pixels == nullptr) {
        if (image.failure.empty() || image.width != 0 || image.height != 0 || image.channels != 0) {
            std::fprintf(stderr, "a refusal with no reason, or with a size\n");
            std::abort();
        }
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.channels < 1 || image.channels > 4 ||
        !image.failure.empty()) {
        std::fprintf(stderr, "pixels of %d x %d x %d, reason \"%s\"\n", image.width, image.height, image.channels,
                     image.failure.c_str());
        std::abort();
    }
    // Every byte the size promises is there to be read (the sanitizer sees to it).
    const size_t bytes = size_t(image.width) * size_t(image.height) * size_t(image.channels);
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += image.pixels.get()[i];
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
