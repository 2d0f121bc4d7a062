#pragma once

#include <future>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "ImageLoader.h"
#include "NodeResource.h"

// One image file uploaded as a 2D texture with mipmaps while loaded. With
// storeData the decoded pixels are kept, so a reload needs no file access.
// prefetch starts the file's decoder process (see ImageDecode) and queues
// the taking of its reply, and the mipmaps of a power-of-two image, on the
// image worker (see ImageWorker), which touches nothing but the decode and
// its result; load, on the GL thread, waits for that result, or does the
// same there when nothing was queued. A texture destroyed before its load
// lets go of its decode without waiting for it; the result is freed by
// whichever of the two lets go last.
class Texture : public virtual NodeResource {
public:
    std::string src;
    // The decoded size once an image has been read.
    int width;
    int height;
    GLuint textureId = 0;
    bool storeData;
    unsigned char* data = nullptr;
    // Channel count of the decoded image; allocated on the first load.
    int* channels = nullptr;

    Texture(std::string src, int width, int height, bool storeData, bool autoRelease);
    ~Texture() override;

    // Queues the decode when load would have to: not loaded, no pixels kept.
    void prefetch() override;
    // Throws "Invalid number of image channels" for images of 1 or 2
    // channels, after stopping the image worker, as the throw ends the
    // program. A file that cannot be read or decoded ends the program (see
    // failImage), here, whether or not it was decoded elsewhere.
    void load() override;
    // Prints "1 tex: <src>" when it deletes a loaded texture.
    void unload() override;

private:
    struct Prepared {
        DecodedImage image;
        // Levels 1 on, for an image of three or four channels whose sides
        // are powers of two; empty for any other, left to glGenerateMipmap.
        std::vector<std::vector<unsigned char>> mipmaps;
    };
    static Prepared prepare(ImageDecode& decode);
    // The queued decode's result, or a decode made now.
    Prepared decoded();

    std::future<Prepared> decoding;
    // The context generation textureId was made in (see GlContext).
    unsigned textureContext = 0;
};
