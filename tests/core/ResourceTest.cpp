/*
 * Checks the ResourceManager's load, unload and destroy order, readFile's output for good and
 * failed reads, and the corners of Rectangle and Box. ResourceManager::resources is a static list
 * that the test fills directly and the manager walks.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Box.h"
#include "FileUtils.h"
#include "GlTestContext.h"
#include "ResourceManager.h"

namespace {

// Made with autoRelease false, so releases never delete it. Each override logs and then runs the
// base behaviour.
struct Logged : NodeResource {
    std::vector<std::string>* log;
    std::string name;
    Logged(std::vector<std::string>* log, std::string name) : NodeResource(false), log(log), name(std::move(name)) {}
    void load() override {
        log->push_back("load " + name);
        NodeResource::load();
    }
    void unload() override {
        log->push_back("unload " + name);
        NodeResource::unload();
    }
    ~Logged() override { log->push_back("delete " + name); }
};

}  // namespace

TEST(ResourceManagerTest, LoadsInOrderAndDeletesFromTheBack) {
    std::vector<std::string> log;
    auto* r3 = new Logged(&log, "r3");
    r3->referenceCount = 3;  // still held: deleted all the same
    // The null entry is skipped by all three passes.
    ResourceManager::resources = {new Logged(&log, "r1"), new Logged(&log, "r2"), nullptr, r3};
    ResourceManager::loadAll();
    ResourceManager::unloadAll();
    ResourceManager::destroyAll();
    EXPECT_TRUE(ResourceManager::resources.empty());
    // Loading and unloading go front to back, and destroying goes back to front. It deletes r3
    // even though it still holds references, and it empties the list.
    EXPECT_EQ(log, (std::vector<std::string>{"load r1", "load r2", "load r3", "unload r1", "unload r2", "unload r3",
                                             "delete r3", "delete r2", "delete r1"}));
}

TEST(ReadFileTest, WholeContentOrTheErrorText) {
    std::string dir = makeTempDir();
    std::string empty = dir + "/empty.txt";
    std::string full = dir + "/full.txt";
    std::ofstream(empty).close();
    std::ofstream(full) << "v 1 2 3\r\nf 1 2 3\n\nend";
    EXPECT_EQ(readFile(empty), "");
    // The content comes back byte for byte, with the \r\n, the empty line and the missing final
    // newline.
    EXPECT_EQ(readFile(full), "v 1 2 3\r\nf 1 2 3\n\nend");
    // A file that cannot be opened gives the error text as the result and no exception. This goes
    // for a missing directory too.
    EXPECT_EQ(readFile("x.kel"), "\tERROR: file \"x.kel\" could not be opened for reading.\n");
    EXPECT_EQ(readFile(dir + "/missing/x.kel"),
              "\tERROR: file \"" + dir + "/missing/x.kel\" could not be opened for reading.\n");
}

TEST(GeometryTest, RectangleCorners) {
    kel::Rectangle r(1, 2, 3, 4);
    struct {
        kel::Point p;
        float x, y;
    } corners[] = {{r.getTopLeft(), 1, 6}, {r.getTopRight(), 4, 6}, {r.getBottomLeft(), 1, 2}, {r.getBottomRight(), 4, 2}};
    for (auto& c : corners) {
        EXPECT_EQ(c.p.x, c.x);
        EXPECT_EQ(c.p.y, c.y);
    }
    kel::Rectangle zero;
    EXPECT_EQ(zero.width, 0);
    kel::Box b(1, 2, 3, 4, 5, 6);
    // Box(x, y, z, w, h, d) is placed the same way, with right = 1 + 4 = 5, plus a z and a depth.
    EXPECT_EQ(b.getTopRight().x, 5);
    EXPECT_EQ(b.z, 3);
    EXPECT_EQ(b.depth, 6);
}
