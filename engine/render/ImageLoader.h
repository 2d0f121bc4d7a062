#pragma once

#include <string>

#include "ImageDecode.h"

// Opens the file and has it decoded (see ImageDecode), waiting for the
// result. Any thread may call it.
DecodedImage decodeImage(const std::string& path, const ImageDecoding& how = {});

// Decodes the file; the caller owns the pixels and frees them with
// freeImage. A file that cannot be opened or decoded is fatal, see failImage.
unsigned char* loadImage(const char* path, int* width, int* height, int* channels);

// Ends the program over an image that could not be loaded. The image worker
// is stopped first, so no other thread is reading a file when the program
// ends; then the path goes to standard output, the reason to standard error,
// and the exit status is a failure. Not for the worker's own tasks.
[[noreturn]] void failImage(const std::string& path, const std::string& reason);
