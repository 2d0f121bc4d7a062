/*
 * Support code for tests that need a real GL context. ensureGlContext must run first, because the
 * glIs* and glReadPixels entry points come from GLEW and only exist once a context does.
 * readPixels reads rectangles that pixelAt and writePng build on, and writePng flips rows before
 * passing them to writeImagePng, which wraps PngFile. countLiveObjects probes object names through
 * a GlObjectKind's query, and the rest are shell and file helpers.
 */
#include "GlTestContext.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Kel.h"
#include "PngFile.h"


void ensureGlContext() {
    // Once a window exists it is only made current again, so kel::initialize runs once per
    // process.
    if (kel::window != nullptr) {
        glfwMakeContextCurrent(kel::window);
        return;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no X display: run the tests under xvfb-run\n");
        std::exit(2);
    }
    kel::initialize("test");
}

std::vector<unsigned char> readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // Rows are packed with no padding, matching the width * height * 4 buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba pixelAt(int x, int y) {
    std::vector<unsigned char> p = readPixels(x, y, 1, 1);
    return Rgba{p[0], p[1], p[2], p[3]};
}

namespace {
// GLEW's entry points are pointers, set once a context exists: called
// through these, the kinds can be constants.
GLboolean isProgram(GLuint n) { return glIsProgram(n); }
GLboolean isShader(GLuint n) { return glIsShader(n); }
GLboolean isTexture(GLuint n) { return glIsTexture(n); }
GLboolean isBuffer(GLuint n) { return glIsBuffer(n); }
GLboolean isVertexArray(GLuint n) { return glIsVertexArray(n); }
GLboolean isFramebuffer(GLuint n) { return glIsFramebuffer(n); }
GLboolean isRenderbuffer(GLuint n) { return glIsRenderbuffer(n); }
}  // namespace

const GlObjectKind glPrograms{"programs", isProgram};
const GlObjectKind glShaderStages{"shader stages", isShader};
const GlObjectKind glTextures{"textures", isTexture};
const GlObjectKind glBuffers{"buffers", isBuffer};
const GlObjectKind glVertexArrays{"vertex arrays", isVertexArray};
const GlObjectKind glFrameBuffers{"frame buffers", isFramebuffer};
const GlObjectKind glRenderBuffers{"render buffers", isRenderbuffer};

int countLiveObjects(const GlObjectKind& kind) {
    int n = 0;
    // Name 0 is never an object; each kind costs 20000 separate queries.
    for (GLuint name = 1; name <= 20000; ++name) {
        n += kind.is(name) == GL_TRUE ? 1 : 0;
    }
    return n;
}

bool writeImagePng(const std::string& path, int width, int height, int channels,
                   const std::vector<unsigned char>& pixels) {
    // Indexed by channels - 1, so 1 gives grey and 3 gives rgb.
    static const PngFile::ColourType types[] = {PngFile::grey, PngFile::greyAlpha, PngFile::rgb, PngFile::rgba};
    // The data must fill the image exactly, e.g. 64 x 64 x 3 = 12288 bytes.
    if (channels < 1 || channels > 4 || pixels.size() != static_cast<size_t>(width) * height * channels) {
        return false;
    }
    PngFile png;
    png.width = width;
    png.height = height;
    png.colourType = types[channels - 1];
    png.samples.assign(pixels.begin(), pixels.end());
    try {
        png.write(path);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> topFirst;
    topFirst.reserve(rgba.size());
    // y-- > 0 counts from height - 1 down to 0 without wrapping the unsigned index, so row 1079 of
    // a 1080-row read is copied first.
    for (size_t y = static_cast<size_t>(height); y-- > 0;) {
        topFirst.insert(topFirst.end(), rgba.begin() + y * row, rgba.begin() + (y + 1) * row);
    }
    return writeImagePng(path, width, height, 4, topFirst);
}

int runCommand(const std::string& command, std::string* out) {
    // Standard error is merged so out holds both streams.
    std::string full = command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out != nullptr) {
            out->append(buffer, n);
        }
    }
    int status = pclose(pipe);
    // A normal exit returns its code; a signal gives 128 plus its number, and any other status
    // gives 128.
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void stdoutToFile(const std::string& file) {
    // Flushing first keeps already buffered output out of the file.
    std::fflush(stdout);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
}

std::string makeTempDir() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; the returned
    // pointer into it is copied into a string before the array goes out of scope.
    char pattern[] = "/tmp/kel-test-XXXXXX";
    char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return "/tmp";
    }
    return dir;
}
