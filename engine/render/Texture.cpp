#include "Texture.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "GlContext.h"
#include "ImageWorker.h"

namespace {

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }


// The levels below level 0 of an image whose sides are powers of two, each
// texel a blend of the 2 x 2 above it as a linear filter takes it: the two
// pairs across, each averaged and rounded half up, then the two results
// likewise. That is texel for texel what llvmpipe's glGenerateMipmap gives
// for such images, which costs it some 40 ms for 1024 x 1024 on the GL thread.
std::vector<std::vector<unsigned char>> halvings(const unsigned char* pixels, int width, int height, int channels) {
    std::vector<std::vector<unsigned char>> levels;
    const unsigned char* above = pixels;
    int w = width;
    int h = height;
    while (w > 1 || h > 1) {
        int nw = std::max(1, w / 2);
        int nh = std::max(1, h / 2);
        std::vector<unsigned char> level(static_cast<size_t>(nw) * nh * channels);
        for (int y = 0; y < nh; ++y) {
            const unsigned char* row0 = above + static_cast<size_t>(std::min(2 * y, h - 1)) * w * channels;
            const unsigned char* row1 = above + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * channels;
            unsigned char* out = level.data() + static_cast<size_t>(y) * nw * channels;
            for (int x = 0; x < nw; ++x) {
                int x0 = std::min(2 * x, w - 1) * channels;
                int x1 = std::min(2 * x + 1, w - 1) * channels;
                for (int c = 0; c < channels; ++c) {
                    int top = (row0[x0 + c] + row0[x1 + c] + 1) / 2;
                    int bottom = (row1[x0 + c] + row1[x1 + c] + 1) / 2;
                    out[x * channels + c] = static_cast<unsigned char>((top + bottom + 1) / 2);
                }
            }
        }
        levels.push_back(std::move(level));
        above = levels.back().data();
        w = nw;
        h = nh;
    }
    return levels;
}

// Made here only for colour images whose sides are powers of two; for any
// other the list is empty and GL makes none.
std::vector<std::vector<unsigned char>> mipmapsOf(const unsigned char* pixels, int width, int height, int channels) {
    if (pixels == nullptr || (channels != 3 && channels != 4) || !powerOfTwo(width) || !powerOfTwo(height)) {
        return {};
    }
    return halvings(pixels, width, height, channels);
}

}  // namespace

Texture::Prepared Texture::prepare(ImageDecode& decode) {
    Prepared prepared;
    prepared.image = decode.finish();
    const DecodedImage& image = prepared.image;
    prepared.mipmaps = mipmapsOf(image.pixels.get(), image.width, image.height, image.channels);
    return prepared;
}

Texture::Prepared Texture::decoded() {
    if (decoding.valid()) {
        try {
            return decoding.get();
        } catch (const std::future_error&) {
            // The worker was stopped before it got to this file.
        }
    }
    ImageDecode decode = ImageDecode::start(src);
    return prepare(decode);
}

Texture::Texture(std::string src, int width, int height, bool storeData, bool autoRelease)
    : NodeResource(autoRelease), src(std::move(src)), width(width), height(height), storeData(storeData) {}

Texture::~Texture() {
    delete channels;
    if (data != nullptr) {
        freeImage(data);
    }
}

void Texture::prefetch() {
    if (loaded || data != nullptr || decoding.valid()) {
        return;
    }
    // Started here, so that the decoder processes of all the textures a
    // load pass prefetches run at once; the worker takes their replies in
    // turn. Should the task be dropped, the decode stops its process.
    ImageDecode decode = ImageDecode::start(src);
    try {
        decoding = ImageWorker::submit([decode = std::move(decode)]() mutable { return prepare(decode); });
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
    textureContext = GlContext::current();
    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);

    unsigned char* pixels = data;
    std::vector<std::vector<unsigned char>> mipmaps;
    if (pixels == nullptr) {
        Prepared prepared = decoded();
        DecodedImage& image = prepared.image;
        if (image.pixels == nullptr) {
            failImage(src, image.failure);
        }
        pixels = image.pixels.release();
        width = image.width;
        height = image.height;
        *channels = image.channels;
        mipmaps = std::move(prepared.mipmaps);
        if (storeData) {
            data = pixels;
        }
    } else {
        mipmaps = mipmapsOf(pixels, width, height, *channels);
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
        // Nothing catches it in the program, which ends with the worker still
        // reading the files queued after this one unless it stops now.
        ImageWorker::stop();
        // The message names no file; the player needs to know which one.
        std::cerr << "image \"" << src << "\" has " << *channels << " channel" << (*channels == 1 ? "" : "s")
                  << "; a texture takes 3 or 4" << std::endl;
        throw std::runtime_error("Invalid number of image channels");
    }

    // The decoder packs rows tightly; an RGB row need not be a multiple of four bytes.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    for (size_t i = 0; i < mipmaps.size(); ++i) {
        GLint level = static_cast<GLint>(i + 1);
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), std::max(1, width >> level),
                     std::max(1, height >> level), 0, format, GL_UNSIGNED_BYTE, mipmaps[i].data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    if (mipmaps.empty()) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    if (pixels != data) {
        freeImage(pixels);
    }
    loaded = true;
}

void Texture::unload() {
    if (loaded) {
        // A texture of a context that is gone went with it.
        if (GlContext::owns(textureContext)) {
            glDeleteTextures(1, &textureId);
        }
        textureId = 0;
        std::cout << loaded << " tex: " << src << std::endl;
    }
    loaded = false;
}
