#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "GlTestContext.h"

TEST(ReadFile, ReturnsEveryByteOrTheErrorText) {
    std::string dir = makeTempDir();
    std::string binary("line\r\n\0tail", 11);
    binary += std::string(100000, 'x');
    const std::string texts[] = {"", "one line without end", binary};
    for (const std::string& text : texts) {
        std::string path = dir + "/f";
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(readFile(path), text) << text.size() << " bytes";
    }
    EXPECT_EQ(readFile(dir + "/missing"), "\tERROR: file \"" + dir + "/missing\" could not be opened for reading.\n");
}

TEST(ReadFile, ReadsStreamsWithoutASize) {
    std::string out;
    std::string dir = makeTempDir();
    ASSERT_EQ(runCommand("mkfifo " + dir + "/pipe", &out), 0) << out;
    // The writer waits in the background for the read to open the pipe; it
    // must not hold the command's own output open meanwhile.
    ASSERT_EQ(runCommand("(printf 'from a pipe' > " + dir + "/pipe &) >/dev/null 2>&1", &out), 0) << out;
    EXPECT_EQ(readFile(dir + "/pipe"), "from a pipe");
}

TEST(ReadFile, ADirectoryOpensWithNothingToRead) {
    // A directory opens as a stream but reports a bogus size from its end.
    EXPECT_EQ(readFile(makeTempDir()), "");
}

// A file holding just the error text is still a file that opened.
TEST(ReadFile, TryReadFileTellsAMissingFileFromItsText) {
    std::string dir = makeTempDir();
    const std::string errorText = readFile(dir + "/missing");
    std::ofstream(dir + "/f", std::ios::binary) << errorText;
    std::string text = "untouched";
    EXPECT_TRUE(tryReadFile(dir + "/f", &text));
    EXPECT_EQ(text, errorText);
    text = "untouched";
    EXPECT_FALSE(tryReadFile(dir + "/missing", &text));
    EXPECT_EQ(text, "untouched");
}
