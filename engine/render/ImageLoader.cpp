/*
 * Blocking front ends over ImageDecode: decodeImage starts a decode and waits for it in one call,
 * loadImage unpacks the result into out-parameters, and failImage ends the program on failure.
 */
#include "ImageLoader.h"

#include <cstdlib>
#include <iostream>

#include "ImageWorker.h"

DecodedImage decodeImage(const std::string& path, const ImageDecoding& how) {
    return ImageDecode::start(path, how).finish();
}

unsigned char* loadImage(const char* path, int* width, int* height, int* channels) {
    DecodedImage image = decodeImage(path);
    if (image.pixels == nullptr) {
        failImage(path, image.failure);
    }
    *width = image.width;
    *height = image.height;
    *channels = image.channels;
    // release hands the buffer to the caller; otherwise the unique_ptr would free it here.
    return image.pixels.release();
}

void failImage(const std::string& path, const std::string& reason) {
    ImageWorker::stop();
    std::cout << path << std::endl;
    std::cerr << "image \"" << path << "\" could not be loaded: " << reason << std::endl;
    std::exit(EXIT_FAILURE);
}
