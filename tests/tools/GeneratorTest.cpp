/*
 * Runs the asset generator binary twice, each time into a fresh temporary folder. Both runs must
 * produce the same non-empty files, named exactly as the union of the asset name lists, with bytes
 * that match the assets folder. A second test points the generator at a target it cannot write and
 * expects a non-zero exit with output containing "assetgen:".
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AssetNames.h"
#include "GlTestContext.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] != '.') names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// Two runs write the same bytes, which are the bytes the build put in the
// assets folder, and they write exactly the files the game reads.
TEST(AssetGenerator, WritesTheSameFilesOnEveryRun) {
    const fs::path first = makeTempDir(), second = makeTempDir();
    std::string output;
    ASSERT_EQ(runCommand(std::string(KEL_ASSETGEN_BINARY) + " " + first.string(), &output), 0) << output;
    ASSERT_EQ(runCommand(std::string(KEL_ASSETGEN_BINARY) + " " + second.string(), &output), 0) << output;

    std::set<std::string> expected;
    // The five lists are merged into one set, which keeps a single entry for a name that appears
    // in more than one list.
    for (const auto* list : {&kMeshAssets, &kImageAssets, &kMusicAssets, &kEffectAssets, &kShaderAssets})
        expected.insert(list->begin(), list->end());
    EXPECT_EQ(namesIn(first), expected);
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const std::string bytes = readBytes(first / name);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == readBytes(second / name));
        EXPECT_TRUE(bytes == readBytes(assetPath(name))) << "the assets folder is out of date";
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(AssetGenerator, AnUnwritableFolderFailsWithAMessage) {
    std::string output;
    // The target sits under /proc, where the generator cannot create a folder.
    EXPECT_NE(runCommand(std::string(KEL_ASSETGEN_BINARY) + " /proc/no-such-folder", &output), 0);
    EXPECT_NE(output.find("assetgen:"), std::string::npos) << output;
}
