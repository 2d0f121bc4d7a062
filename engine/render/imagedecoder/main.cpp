// kel-image-decoder: decodes the image file on its standard input with
// SOIL, asking for no channel conversion, and writes the result on its
// standard output as an ImageDecoderReply. The engine starts one for each
// file it decodes (see ImageDecode): SOIL is not safe on damaged files, and
// a crash or an endless loop here ends only this process.
//
//   kel-image-decoder [time limit in ms]
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SOIL/SOIL.h>
#include <SOIL/stb_image_aug.h>

#include "ImageDecoderReply.h"

namespace {

uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Whether the file starts as SOIL's DDS reader wants it; no other reader
// takes a file that starts so. Leaves the file at its start.
bool ddsFile(FILE* file) {
    static const unsigned char start[8] = {'D', 'D', 'S', ' ', 124, 0, 0, 0};
    unsigned char head[8];
    std::rewind(file);
    bool dds = std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, start, 8) == 0;
    std::rewind(file);
    return dds;
}

// Whether the file is a grey or RGB PNG with a colour key (a tRNS chunk
// before its image data). SOIL reports such a file's own channel count but
// lays its pixels out with an alpha byte each. Leaves the file at its start.
bool colourKeyedPng(FILE* file) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8 + 8 + 13];
    bool keyed = false;
    std::rewind(file);
    if (std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, signature, 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0 && (head[25] == 0 || head[25] == 2)) {
        // Past IHDR's data and CRC, then chunk by chunk up to the image data.
        long at = 8 + 8 + long(bigEndian32(head + 8)) + 4;
        unsigned char chunk[8];
        while (std::fseek(file, at, SEEK_SET) == 0 && std::fread(chunk, 1, 8, file) == 8 &&
               std::memcmp(chunk + 4, "IDAT", 4) != 0) {
            if (std::memcmp(chunk + 4, "tRNS", 4) == 0) {
                keyed = true;
                break;
            }
            at += 8 + long(bigEndian32(chunk)) + 4;
        }
    }
    std::rewind(file);
    return keyed;
}

// Drops the alpha byte SOIL added to each pixel, so that the pixels are
// tightly packed at the channel count it reports.
void dropAddedAlpha(unsigned char* pixels, size_t count, int channels) {
    for (size_t i = 0; i < count; ++i) {
        std::memmove(pixels + i * channels, pixels + i * (channels + 1), size_t(channels));
    }
}

bool writeAll(const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= size_t(written);
    }
    return true;
}

// Leaves at once: no exit handlers, nothing flushed or checked at exit.
[[noreturn]] void fail(const std::string& reason) {
    ImageDecoderReply reply;
    reply.kind = ImageDecoderReply::failure;
    if (writeAll(&reply, sizeof reply)) {
        writeAll(reason.data(), reason.size());
    }
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // A damaged file may well end this process with a signal: that is for
    // the engine to report, not a core file to leave behind.
    prctl(PR_SET_DUMPABLE, 0);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The engine waits for it and stops it at the limit. Should the engine
    // be gone first, this ends as it writes its reply to no reader, or, in
    // a loop, a second after the limit. (Not PR_SET_PDEATHSIG: that follows
    // the thread that started it, which need not outlive the decode.)
    if (argc > 1) {
        long limit = std::strtol(argv[1], nullptr, 10);
        if (limit > 0) {
            limit += 1000;
            itimerval timer{};
            timer.it_value.tv_sec = limit / 1000;
            timer.it_value.tv_usec = (limit % 1000) * 1000;
            setitimer(ITIMER_REAL, &timer, nullptr);
        }
    }

    FILE* file = fdopen(STDIN_FILENO, "rb");
    if (file == nullptr) {
        fail(std::strerror(errno));
    }
    const bool dds = ddsFile(file);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The stdio decoder that SOIL_load_image itself uses. Its memory
    // decoder trusts the lengths a file states and reads past the end of
    // the buffer of a file cut short.
    unsigned char* pixels = stbi_load_from_file(file, &width, &height, &channels, SOIL_LOAD_AUTO);
    if (pixels == nullptr) {
        // Some refusals set no text.
        const char* reason = stbi_failure_reason();
        fail(reason != nullptr ? reason : "not an image that SOIL decodes");
    }
    // SOIL's DDS reader takes what a short read leaves in its buffers for
    // the missing pixels. It never reads past what the image needs (it
    // seeks over the mipmaps), so a read that met the end came up short.
    if (dds && std::feof(file)) {
        fail("DDS file cut short: it holds less image data than its header claims");
    }
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        fail("SOIL gave an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels of " +
             std::to_string(channels) + " channels");
    }
    const size_t count = size_t(width) * size_t(height);
    // SOIL sizes its buffers in int: for a large enough image the product
    // wraps, and it reports a size far beyond the memory it took.
    if (malloc_usable_size(pixels) / size_t(channels) < count) {
        fail("SOIL's sizes overflow: it reports " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels of " + std::to_string(channels) + " channels, more than it holds");
    }
    if ((channels == 1 || channels == 3) && colourKeyedPng(file)) {
        dropAddedAlpha(pixels, count, channels);
    }

    ImageDecoderReply reply;
    reply.kind = ImageDecoderReply::pixels;
    reply.width = width;
    reply.height = height;
    reply.channels = channels;
    if (writeAll(&reply, sizeof reply)) {
        writeAll(pixels, count * size_t(channels));
    }
    _exit(0);
}
