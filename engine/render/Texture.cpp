#include "Texture.h"

#include <iostream>
#include <stdexcept>
#include <system_error>

Texture::Texture(std::string src, int width, int height, bool storeData, bool autoRelease)
    : NodeResource(autoRelease), src(std::move(src)), width(width), height(height), storeData(storeData) {}

Texture::~Texture() {
    delete channels;
    if (data != nullptr) {
        freeImage(data);
    }
    if (decoding.valid()) {
        freeImage(decoding.get().pixels);
    }
}

void Texture::prefetch() {
    if (loaded || data != nullptr || decoding.valid()) {
        return;
    }
    try {
        decoding = std::async(std::launch::async, decodeImage, src);
    } catch (const std::system_error&) {
        // No thread to be had: load decodes it then.
    }
}

void Texture::load() {
    if (loaded) {
        return;
    }
    if (channels == nullptr) {
        channels = new int(0);
    }
    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);

    unsigned char* pixels = data;
    if (pixels == nullptr) {
        DecodedImage image = decoding.valid() ? decoding.get() : decodeImage(src);
        if (image.pixels == nullptr) {
            failImage(src, image.failure);
        }
        pixels = image.pixels;
        width = image.width;
        height = image.height;
        *channels = image.channels;
        if (storeData) {
            data = pixels;
        }
    }

    GLenum format;
    if (*channels == 3) {
        format = GL_RGB;
    } else if (*channels == 4) {
        format = GL_RGBA;
    } else {
        if (pixels != data) {
            freeImage(pixels);
        }
        throw std::runtime_error("Invalid number of image channels");
    }

    // The decoder packs rows tightly; an RGB row need not be a multiple of four bytes.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glGenerateMipmap(GL_TEXTURE_2D);

    if (pixels != data) {
        freeImage(pixels);
    }
    loaded = true;
}

void Texture::unload() {
    if (loaded) {
        glDeleteTextures(1, &textureId);
        textureId = 0;
        std::cout << loaded << " tex: " << src << std::endl;
    }
    loaded = false;
}
