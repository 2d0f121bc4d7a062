#pragma once

// Decodes an image file with its own channel count (1 to 4, 8 bits each,
// tightly packed, top row first). The caller owns the pixels and frees them
// with SOIL_free_image_data. A file that cannot be opened or decoded is fatal:
// its path goes to standard output, the reason to standard error, and the
// program exits with a failure status.
unsigned char* loadImage(const char* path, int* width, int* height, int* channels);
