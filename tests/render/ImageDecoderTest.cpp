#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "ImageDecoderReply.h"
#include "ImageLoader.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes reply(uint32_t kind, int32_t width, int32_t height, int32_t channels, Bytes rest = {}) {
    ImageDecoderReply head;
    head.kind = kind;
    head.width = width;
    head.height = height;
    head.channels = channels;
    Bytes out(sizeof head + rest.size());
    std::memcpy(out.data(), &head, sizeof head);
    std::copy(rest.begin(), rest.end(), out.begin() + sizeof head);
    return out;
}

Bytes text(const std::string& words) { return Bytes(words.begin(), words.end()); }

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// decodeImage trusts nothing the decoder process does: each of these stands
// in for it, writes its reply and then ends (or does not) as its row says.
// Only a whole, consistent reply from a decoder that exited 0 in time gives
// pixels; anything else is refused with what went wrong.
TEST(ImageDecoder, TakesOnlyAWholeReplyFromADecoderThatEndedWell) {
    const struct {
        const char* name;
        Bytes reply;
        // Shell lines after the reply is written.
        const char* then;
        // Empty when the pixels are taken.
        std::string failure;
    } cases[] = {
        {"whole", reply('P', 2, 1, 3, {1, 2, 3, 4, 5, 6}), "exit 0", ""},
        {"failure", reply('F', 0, 0, 0, text("Corrupt PNG")), "exit 0", "Corrupt PNG"},
        {"failure without a reason", reply('F', 0, 0, 0), "exit 0", "not an image that SOIL decodes"},
        {"nothing", {}, "exit 0", "the decoder ended without a reply"},
        {"half a head", Bytes(8, 'P'), "exit 0", "the decoder ended without a reply"},
        {"too few bytes", reply('P', 2, 1, 3, {1, 2, 3, 4}), "exit 0", "the decoder sent 4 of the 6 bytes of its image"},
        {"too many bytes", reply('P', 2, 1, 3, {1, 2, 3, 4, 5, 6, 7}), "exit 0",
         "the decoder sent more than the 6 bytes of its image"},
        // Far more than memory holds, and none of it sent: none of it is taken.
        {"huge claim", reply('P', INT_MAX, INT_MAX, 4, {1, 2, 3}), "exit 0",
         "the decoder sent 3 of the 18446744056529682436 bytes of its image"},
        {"no width", reply('P', 0, 1, 3), "exit 0", "the decoder gave an impossible size: 0 x 1 pixels of 3 channels"},
        {"negative height", reply('P', 1, -2, 3), "exit 0",
         "the decoder gave an impossible size: 1 x -2 pixels of 3 channels"},
        {"no channels", reply('P', 1, 1, 0), "exit 0", "the decoder gave an impossible size: 1 x 1 pixels of 0 channels"},
        {"five channels", reply('P', 1, 1, 5, {1, 2, 3, 4, 5}), "exit 0",
         "the decoder gave an impossible size: 1 x 1 pixels of 5 channels"},
        {"unknown kind", reply('X', 1, 1, 1, {1}), "exit 0", "the decoder's reply is of no known kind"},
        {"whole, then a failing status", reply('P', 2, 1, 3, {1, 2, 3, 4, 5, 6}), "exit 3",
         "the decoder ended with status 3"},
        {"crash midway", reply('P', 2, 1, 3, {1, 2}), "kill -SEGV $$", "the decoder crashed (SIGSEGV)"},
        {"abort", {}, "kill -ABRT $$", "the decoder crashed (SIGABRT)"},
        {"loops", {}, "exec sleep 30", "the decoder did not finish within 0.3 s"},
        // Its output is whole and closed, but it never ends.
        {"whole, then loops", reply('P', 2, 1, 3, {1, 2, 3, 4, 5, 6}), "exec >&-; exec sleep 30",
         "the decoder did not finish within 0.3 s"},
    };
    const std::string dir = makeTempDir();
    const std::string image = dir + "/image";
    writeFile(image, text("the decoder never reads it"));
    ImageDecoding how;
    how.timeLimit = std::chrono::milliseconds(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string replyFile = dir + "/reply";
        writeFile(replyFile, c.reply);
        how.program = dir + "/decoder";
        // No core file from the rows that crash.
        writeFile(how.program, text("#!/bin/sh\nulimit -c 0\ncat '" + replyFile + "'\n" + c.then + "\n"));
        ASSERT_EQ(chmod(how.program.c_str(), 0755), 0);

        DecodedImage decoded = decodeImage(image, how);
        EXPECT_EQ(decoded.failure, c.failure);
        if (c.failure.empty()) {
            ASSERT_NE(decoded.pixels, nullptr);
            EXPECT_EQ(decoded.width, 2);
            EXPECT_EQ(decoded.height, 1);
            EXPECT_EQ(decoded.channels, 3);
            EXPECT_EQ(Bytes(decoded.pixels.get(), decoded.pixels.get() + 6), Bytes({1, 2, 3, 4, 5, 6}));
        } else {
            EXPECT_EQ(decoded.pixels, nullptr);
            EXPECT_EQ(decoded.width, 0);
            EXPECT_EQ(decoded.height, 0);
            EXPECT_EQ(decoded.channels, 0);
        }
    }
    how.program = dir + "/not-there";
    EXPECT_EQ(decodeImage(image, how).failure,
              "the decoder \"" + how.program + "\" could not be started: No such file or directory");
}

// A decode is a process of ours from its start: one let go before its end
// is stopped and reaped, one finished is reaped, and decodes started
// together all run at once. (The test process has no other children.)
TEST(ImageDecoder, LeavesNoProcessBehind) {
    const std::string dir = makeTempDir();
    const std::string image = dir + "/image";
    writeFile(image, text("the decoder never reads it"));
    ImageDecoding looping;
    looping.program = dir + "/looping";
    writeFile(looping.program, text("#!/bin/sh\nexec sleep 30\n"));
    ASSERT_EQ(chmod(looping.program.c_str(), 0755), 0);
    ImageDecoding replying;
    replying.program = dir + "/replying";
    writeFile(dir + "/reply", reply('P', 1, 1, 1, {7}));
    // Each replies only once all three have started; if a start waited for
    // its decoder's end, they would give up after 5 s without a reply.
    writeFile(replying.program, text("#!/bin/sh\nn=500\nwhile [ $(ls '" + dir + "' | grep -c '^started') -lt 3 ]; do\n"
                                     "  n=$((n - 1)); [ $n -gt 0 ] || exit 0; sleep 0.01\ndone\n"
                                     "cat '" + dir + "/reply'\n"));
    ASSERT_EQ(chmod(replying.program.c_str(), 0755), 0);
    auto noChildren = [] { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; };

    { ImageDecode dropped = ImageDecode::start(image, looping); }
    EXPECT_TRUE(noChildren()) << "a decode let go of still runs";

    std::vector<ImageDecode> together;
    for (int i = 0; i < 3; ++i) {
        together.push_back(ImageDecode::start(image, replying));
        writeFile(dir + "/started" + std::to_string(i), {});
    }
    for (ImageDecode& decode : together) {
        DecodedImage decoded = decode.finish();
        ASSERT_NE(decoded.pixels, nullptr) << decoded.failure;
        EXPECT_EQ(decoded.pixels.get()[0], 7);
    }
    EXPECT_TRUE(noChildren()) << "a finished decode was not reaped";
    EXPECT_EQ(together[0].finish().failure, "the decode was finished before");
}
