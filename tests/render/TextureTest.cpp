#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "GlTestContext.h"
#include "ImageLoader.h"
#include "ImageWorker.h"
#include "ResourceManager.h"
#include "Texture.h"

namespace {

// Pixels whose every byte tells its row, column and channel apart.
std::vector<unsigned char> pattern(int width, int height, int channels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return pixels;
}

void writeImage(const std::string& path, int width, int height, int channels, const std::vector<unsigned char>& pixels) {
    ASSERT_TRUE(writeImagePng(path, width, height, channels, pixels)) << path;
}

// Level 0 as the GPU holds it, rows from the image's top, tightly packed.
std::vector<unsigned char> uploadedPixels(GLuint texture, int width, int height, GLenum format, int channels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint levelWidth(GLuint texture, int level) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

class Textures : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        ensureGlContext();
        dir = makeTempDir();
    }
};

}  // namespace

TEST_F(Textures, UploadsTheDecodedImageWithItsOwnSizeAndMipmaps) {
    struct Case {
        const char* name;
        int width, height, channels;
        GLenum format;
        int lastLevel;
    };
    // 5 x 3 RGB rows are 15 bytes: wrong unless the upload reads them unpadded.
    const Case cases[] = {
        {"rgba 8x4", 8, 4, 4, GL_RGBA, 3},
        {"rgb 5x3", 5, 3, 3, GL_RGB, 2},
        {"rgb 512x256", 512, 256, 3, GL_RGB, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name + ".png";
        std::vector<unsigned char> pixels = pattern(c.width, c.height, c.channels);
        writeImage(path, c.width, c.height, c.channels, pixels);

        Texture texture(path, 1024, 1024, false, true);
        texture.load();
        EXPECT_TRUE(texture.loaded);
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        ASSERT_NE(texture.channels, nullptr);
        EXPECT_EQ(*texture.channels, c.channels);
        EXPECT_EQ(texture.data, nullptr);
        EXPECT_NE(texture.textureId, 0u);

        GLint internalFormat = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        EXPECT_EQ(internalFormat, static_cast<GLint>(c.format));
        EXPECT_EQ(uploadedPixels(texture.textureId, c.width, c.height, c.format, c.channels), pixels);
        EXPECT_EQ(levelWidth(texture.textureId, c.lastLevel), 1) << "mipmap chain incomplete";
        testing::internal::CaptureStdout();
        texture.unload();
        testing::internal::GetCapturedStdout();
    }
}

// Power-of-two images get mipmaps made off the GL thread; they are what
// glGenerateMipmap makes of the same image (llvmpipe's texel for texel;
// within 1 allows for other drivers), on every level down to 1 x 1, and also
// when one side reaches 1 first. The pixels mix row, column and channel, so
// a wrong stride or rounding shows, and rounding errors would pile up.
TEST_F(Textures, MipmapsOfPowerOfTwoImagesAreThoseGlMakes) {
    struct Case {
        int width, height, channels;
        GLenum format;
    };
    const Case cases[] = {{8, 4, 4, GL_RGBA}, {64, 32, 3, GL_RGB}, {2, 16, 3, GL_RGB}, {128, 128, 4, GL_RGBA}};
    for (const Case& c : cases) {
        std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels);
        SCOPED_TRACE(name);
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * c.channels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<unsigned char>((i * 37 + (i / 7) * 11) ^ (i >> 5));
        }
        std::string path = dir + "/" + name + ".png";
        writeImage(path, c.width, c.height, c.channels, pixels);
        for (bool decodedElsewhere : {false, true}) {
            SCOPED_TRACE(decodedElsewhere ? "prefetched" : "decoded in load");
            Texture texture(path, 1, 1, false, true);
            if (decodedElsewhere) {
                texture.prefetch();
            }
            texture.load();

            GLuint reference = 0;
            glGenTextures(1, &reference);
            glBindTexture(GL_TEXTURE_2D, reference);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(c.format), c.width, c.height, 0, c.format, GL_UNSIGNED_BYTE,
                         pixels.data());
            glGenerateMipmap(GL_TEXTURE_2D);

            int level = 0;
            for (int w = c.width, h = c.height;; w = std::max(1, w / 2), h = std::max(1, h / 2), ++level) {
                ASSERT_EQ(levelWidth(texture.textureId, level), w) << "level " << level;
                std::vector<unsigned char> got(static_cast<size_t>(w) * h * c.channels);
                std::vector<unsigned char> want(got.size());
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glBindTexture(GL_TEXTURE_2D, texture.textureId);
                glGetTexImage(GL_TEXTURE_2D, level, c.format, GL_UNSIGNED_BYTE, got.data());
                glBindTexture(GL_TEXTURE_2D, reference);
                glGetTexImage(GL_TEXTURE_2D, level, c.format, GL_UNSIGNED_BYTE, want.data());
                int worst = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    worst = std::max(worst, std::abs(int(got[i]) - int(want[i])));
                }
                EXPECT_LE(worst, 1) << "level " << level;
                if (w == 1 && h == 1) {
                    break;
                }
            }
            glDeleteTextures(1, &reference);
            testing::internal::CaptureStdout();
            texture.unload();
            testing::internal::GetCapturedStdout();
        }
    }
}

TEST_F(Textures, GreyImagesThrowTheChannelMessage) {
    for (int channels : {1, 2}) {
        std::string path = dir + "/grey" + std::to_string(channels) + ".png";
        writeImage(path, 4, 4, channels, pattern(4, 4, channels));
        Texture texture(path, 4, 4, false, true);
        testing::internal::CaptureStderr();
        try {
            texture.load();
            ADD_FAILURE() << channels << " channels loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid number of image channels");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "image \"" + path + "\" has " + std::to_string(channels) +
                                                               (channels == 1 ? " channel" : " channels") +
                                                               "; a texture takes 3 or 4\n");
        EXPECT_FALSE(texture.loaded);
        EXPECT_NE(texture.textureId, 0u) << "the name is made before the check";
        glDeleteTextures(1, &texture.textureId);
    }
}

TEST_F(Textures, StoredPixelsReloadWithoutTheFile) {
    std::string path = dir + "/kept.png";
    std::vector<unsigned char> pixels = pattern(3, 2, 3);
    writeImage(path, 3, 2, 3, pixels);
    Texture texture(path, 1, 1, true, true);
    texture.load();
    EXPECT_NE(texture.data, nullptr);

    testing::internal::CaptureStdout();
    texture.unload();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 tex: " + path + "\n");
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_FALSE(texture.loaded);

    std::remove(path.c_str());
    texture.load();
    EXPECT_TRUE(texture.loaded);
    EXPECT_EQ(*texture.channels, 3);
    EXPECT_EQ(uploadedPixels(texture.textureId, 3, 2, GL_RGB, 3), pixels);
    testing::internal::CaptureStdout();
    texture.unload();
    testing::internal::GetCapturedStdout();
}

TEST_F(Textures, UnstoredPixelsAreDecodedAgainOnReload) {
    std::string path = dir + "/changing.png";
    writeImage(path, 2, 2, 4, pattern(2, 2, 4));
    Texture texture(path, 2, 2, false, true);
    texture.load();
    testing::internal::CaptureStdout();
    texture.unload();
    testing::internal::GetCapturedStdout();

    std::vector<unsigned char> replacement = pattern(6, 1, 3);
    writeImage(path, 6, 1, 3, replacement);
    texture.load();
    EXPECT_EQ(texture.width, 6);
    EXPECT_EQ(texture.height, 1);
    EXPECT_EQ(*texture.channels, 3);
    EXPECT_EQ(uploadedPixels(texture.textureId, 6, 1, GL_RGB, 3), replacement);
    testing::internal::CaptureStdout();
    texture.unload();
    testing::internal::GetCapturedStdout();
}

TEST_F(Textures, RepeatedLoadAndUnloadChangeNothing) {
    std::string path = dir + "/once.png";
    writeImage(path, 2, 2, 4, pattern(2, 2, 4));
    Texture texture(path, 2, 2, false, true);

    testing::internal::CaptureStdout();
    texture.unload();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "never loaded";

    texture.load();
    GLuint name = texture.textureId;
    // Without its file a second decode would end the program.
    std::remove(path.c_str());
    texture.load();
    EXPECT_EQ(texture.textureId, name);

    testing::internal::CaptureStdout();
    texture.unload();
    texture.unload();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 tex: " + path + "\n");
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

// ---------------------------------------------------------------- one load pass

namespace {

// Notes when the load pass reaches it, and when its load is done; without
// a list, on standard output.
class NotedTexture : public Texture {
public:
    NotedTexture(const std::string& path, std::vector<std::string>* notes)
        : Texture(path, 1, 1, false, true), notes(notes) {}
    void prefetch() override {
        note("prefetch " + src);
        Texture::prefetch();
    }
    void load() override {
        note("load " + src);
        Texture::load();
        note("loaded " + src);
    }
    void note(const std::string& text) {
        if (notes != nullptr) {
            notes->push_back(text);
        } else {
            std::cout << text << std::endl;
        }
    }
    std::vector<std::string>* notes;
};

// The global list holds only what a test registers, and gets its own back after.
class RegisteredTextures : public Textures {
protected:
    void SetUp() override {
        Textures::SetUp();
        saved.swap(ResourceManager::resources);
    }
    void TearDown() override { saved.swap(ResourceManager::resources); }
    std::vector<NodeResource*> saved;
};

// Each file its own pixels: the pattern shifted by a number of its own.
std::vector<unsigned char> ownPattern(int width, int height, int channels, int shift) {
    std::vector<unsigned char> pixels = pattern(width, height, channels);
    for (unsigned char& p : pixels) {
        p = static_cast<unsigned char>(p + shift);
    }
    return pixels;
}

// Threads of this process.
int threadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

}  // namespace

// Every file is queued before the first upload, the largest first, so the
// uploads wait on decodes still going; they go in registration order, and
// each texture gets its own file's pixels.
TEST_F(RegisteredTextures, OnePassUploadsInRegistrationOrderEachItsOwnFile) {
    struct Image {
        const char* name;
        int width, height, channels;
        GLenum format;
    };
    const Image images[] = {
        {"large.png", 1024, 1024, 3, GL_RGB}, {"a.png", 3, 2, 3, GL_RGB}, {"b.png", 5, 5, 4, GL_RGBA}, {"c.png", 2, 7, 3, GL_RGB}};
    std::vector<std::string> notes;
    std::vector<std::unique_ptr<NotedTexture>> textures;
    std::vector<std::string> expected;
    for (const Image& image : images) {
        std::string path = dir + "/" + image.name;
        writeImage(path, image.width, image.height, image.channels,
                   ownPattern(image.width, image.height, image.channels, image.name[0]));
        textures.emplace_back(new NotedTexture(path, &notes));
        ResourceManager::resources.push_back(textures.back().get());
        expected.push_back("prefetch " + path);
    }
    for (const Image& image : images) {
        expected.push_back("load " + dir + "/" + image.name);
        expected.push_back("loaded " + dir + "/" + image.name);
    }

    ResourceManager::loadAll();
    EXPECT_EQ(notes, expected);
    for (size_t i = 0; i < textures.size(); ++i) {
        const Image& image = images[i];
        SCOPED_TRACE(image.name);
        NotedTexture& t = *textures[i];
        ASSERT_TRUE(t.loaded);
        EXPECT_EQ(t.width, image.width);
        EXPECT_EQ(t.height, image.height);
        EXPECT_EQ(*t.channels, image.channels);
        EXPECT_EQ(uploadedPixels(t.textureId, image.width, image.height, image.format, image.channels),
                  ownPattern(image.width, image.height, image.channels, image.name[0]));
    }
    testing::internal::CaptureStdout();
    ResourceManager::unloadAll();
    testing::internal::GetCapturedStdout();
}

// A broken file in the middle of the pass: the files before it are
// uploaded, the program ends naming it, and nothing after it is uploaded.
// A large file queued behind it is being decoded at that moment; the worker
// must be gone before the program ends, which the child checks at exit
// (ahead of the worker's own clean-up at exit) by its count of threads, and
// so must every decoder process the pass started.
TEST_F(RegisteredTextures, ABrokenFileInThePassEndsItWithNoDecodeLeftRunning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string base = std::string(KEL_BINARY_DIR) + "/texture-pass-";
    const std::string first = base + "first.png";
    const std::string broken = base + "broken.png";
    const std::string large = base + "large.png";
    const std::string missing = base + "missing.png";
    writeImage(first, 4, 4, 3, pattern(4, 4, 3));
    std::ofstream(broken) << "this is text, not a picture\n";
    writeImage(large, 1024, 1024, 4, pattern(1024, 1024, 4));
    std::remove(missing.c_str());
    const std::string stdoutFile = base + "stdout.txt";
    EXPECT_EXIT(
        {
            stdoutToFile(stdoutFile);
            static int threadsBefore = threadCount();
            // The worker made now, so that its clean-up at exit runs after this check.
            ImageWorker::submit([] { return 0; }).get();
            std::atexit([] {
                if (threadCount() != threadsBefore) {
                    std::fprintf(stderr, "a thread was still running at exit\n");
                    std::_Exit(3);
                }
                if (waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) {
                    std::fprintf(stderr, "a decoder process was left at exit\n");
                    std::_Exit(3);
                }
            });
            for (const std::string& path : {first, broken, large, missing}) {
                ResourceManager::resources.push_back(new NotedTexture(path, nullptr));
            }
            ResourceManager::loadAll();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "image \"" + broken + "\" could not be loaded: .+");
    std::string expected;
    for (const std::string& path : {first, broken, large, missing}) {
        expected += "prefetch " + path + "\n";
    }
    expected += "load " + first + "\nloaded " + first + "\nload " + broken + "\n" + broken + "\n";
    EXPECT_EQ(readFile(stdoutFile), expected);
}

// A grey image in the pass throws, and nothing in the program catches it:
// the worker is stopped before the throw. Files it had not reached yet
// still load, decoded by their own load.
TEST_F(RegisteredTextures, AGreyImageInThePassStopsTheWorkerAndLaterFilesStillLoad) {
    const std::string grey = dir + "/grey.png";
    const std::string after = dir + "/after.png";
    writeImage(dir + "/before.png", 1024, 1024, 3, pattern(1024, 1024, 3));
    writeImage(grey, 4, 4, 1, pattern(4, 4, 1));
    writeImage(after, 6, 3, 4, ownPattern(6, 3, 4, 1));
    std::vector<std::string> notes;
    std::vector<std::unique_ptr<NotedTexture>> textures;
    for (const std::string& path : {dir + "/before.png", grey, after}) {
        textures.emplace_back(new NotedTexture(path, &notes));
        ResourceManager::resources.push_back(textures.back().get());
    }
    // The worker made now, so that the count includes it.
    ImageWorker::submit([] { return 0; }).get();
    const int threadsBefore = threadCount();
    try {
        ResourceManager::loadAll();
        ADD_FAILURE() << "the grey image loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid number of image channels");
    }
    EXPECT_EQ(threadCount(), threadsBefore - 1) << "the worker still runs";
    EXPECT_TRUE(textures[0]->loaded);
    EXPECT_FALSE(textures[1]->loaded);
    glDeleteTextures(1, &textures[1]->textureId);

    NotedTexture& last = *textures[2];
    last.load();
    ASSERT_TRUE(last.loaded);
    EXPECT_EQ(uploadedPixels(last.textureId, 6, 3, GL_RGBA, 4), ownPattern(6, 3, 4, 1));
    testing::internal::CaptureStdout();
    ResourceManager::unloadAll();
    testing::internal::GetCapturedStdout();
}

// Textures let go of before their load, while the worker is busy with
// earlier files and after it has decoded theirs: nothing waits for them,
// and what the worker made for them is freed (the sanitized build's leak
// check sees to that). A later texture of the same file is served as usual.
TEST_F(Textures, DestroyedBeforeTheirLoadTheyLeaveNothingBehind) {
    const std::string large = dir + "/large.png";
    const std::string small = dir + "/small.png";
    writeImage(large, 1024, 1024, 4, pattern(1024, 1024, 4));
    writeImage(small, 3, 3, 3, pattern(3, 3, 3));
    for (int round = 0; round < 2; ++round) {
        auto first = std::make_unique<Texture>(large, 1, 1, false, true);
        auto second = std::make_unique<Texture>(small, 1, 1, false, true);
        first->prefetch();
        second->prefetch();
        if (round == 1) {
            // Both decoded by now.
            Texture probe(small, 1, 1, false, true);
            probe.prefetch();
            probe.load();
            testing::internal::CaptureStdout();
            probe.unload();
            testing::internal::GetCapturedStdout();
        }
        second.reset();
        first.reset();
    }
    Texture again(small, 1, 1, false, true);
    again.prefetch();
    again.load();
    EXPECT_EQ(uploadedPixels(again.textureId, 3, 3, GL_RGB, 3), pattern(3, 3, 3));
    testing::internal::CaptureStdout();
    again.unload();
    testing::internal::GetCapturedStdout();
}
