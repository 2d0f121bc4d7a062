#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "MeshLoader.h"
#include "TriMesh.h"

namespace {

class MeshFiles : public ::testing::Test {
protected:
    std::string dir;
    int files = 0;

    void SetUp() override {
        ensureGlContext();
        dir = makeTempDir();
    }

    std::string write(const std::string& text) {
        std::string path = dir + "/mesh" + std::to_string(files++) + ".kel";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Loads the text, keeping what the loader writes on standard error.
    TriMesh* load(const std::string& text, std::string* err = nullptr) {
        std::string path = write(text);
        testing::internal::CaptureStderr();
        TriMesh* mesh = nullptr;
        try {
            mesh = loadMesh(path);
        } catch (...) {
            testing::internal::GetCapturedStderr();
            throw;
        }
        std::string captured = testing::internal::GetCapturedStderr();
        if (err != nullptr) {
            *err = captured;
        }
        return mesh;
    }
};

struct Corner {
    int position, uv, normal;  // 0: not taken from the file
};

// Entry k of each list carries k in every field, told apart by list.
std::string numberedLists(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        std::string n = std::to_string(k);
        text += "v " + n + " " + n + " " + n + "\n";
        text += "vt " + n + ".25 " + n + ".5\n";
        text += "vn -" + n + " -" + n + " -" + n + "\n";
    }
    return text;
}

void expectCorner(const Vertex& v, Corner c, const std::string& where) {
    EXPECT_EQ(v.x, c.position) << where;
    EXPECT_EQ(v.z, c.position) << where;
    EXPECT_EQ(v.u, c.uv == 0 ? 0.0f : c.uv + 0.25f) << where;
    EXPECT_EQ(v.v, c.uv == 0 ? 0.0f : c.uv + 0.5f) << where;
    EXPECT_EQ(v.nx, -c.normal) << where;
    EXPECT_EQ(v.nz, -c.normal) << where;
    EXPECT_EQ(v.red + v.green + v.blue + v.alpha, 4) << where;
}

}  // namespace

// The corner form comes from a single-digit pattern on the file's first face line.
TEST_F(MeshFiles, FirstFaceLineDecidesTheCornerForm) {
    struct Row {
        const char* face;
        std::vector<Corner> corners;  // empty: the face does not read in the decided form
        const char* skippedAs;
    };
    const Row rows[] = {
        {"f 1 2 3", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, nullptr},
        {"f 1/2 3/4 5/6", {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}, nullptr},
        {"f 1//2 3//4 5//6", {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}}, nullptr},
        {"f 1/2/3 4/5/6 7/8/9", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, nullptr},
        {"f 12/34/56 78/9/10 1/2/3", {{12, 34, 56}, {78, 9, 10}, {1, 2, 3}}, nullptr},
        {"f 10 20 30", {}, "v/t"},
        {"f 12//34 56//78 9//1", {}, "v/t"},
    };
    const std::string lists = numberedLists(80);
    for (const Row& row : rows) {
        std::string err;
        TriMesh* mesh = load(lists + row.face + "\n", &err);
        ASSERT_EQ(mesh->vertices.size(), row.corners.size()) << row.face;
        for (size_t i = 0; i < row.corners.size(); ++i) {
            expectCorner(mesh->vertices[i], row.corners[i], std::string(row.face) + " corner " + std::to_string(i));
        }
        if (row.skippedAs == nullptr) {
            EXPECT_EQ(err, "") << row.face;
            EXPECT_EQ(mesh->indices, (std::vector<GLuint>{0, 1, 2})) << row.face;
        } else {
            EXPECT_NE(err.find(":241: face line skipped"), std::string::npos) << err;
            EXPECT_NE(err.find(std::string("as ") + row.skippedAs + ","), std::string::npos) << err;
        }
        delete mesh;
    }
}

TEST_F(MeshFiles, MissingNumbersKeepTheirPresetOfOne) {
    TriMesh* mesh = load(
        "v 1 2\n"
        "vt 0.5\n"
        "vnormal 0 0 1\n"
        "v\t7 7 7\n"
        "v 4 5 6 99\n"
        "v x 8 9\n"
        "vt 0.1 0.2\n"
        "vt 0.3 0.4\n"
        "vn 1 0 0\n"
        "vn 0 1 0\n"
        "f 1/1/1 2/2/2 3/3/3\n");
    ASSERT_EQ(mesh->vertices.size(), 3u);
    const Vertex& a = mesh->vertices[0];
    const Vertex& b = mesh->vertices[1];
    const Vertex& c = mesh->vertices[2];
    EXPECT_EQ(glm::vec3(a.x, a.y, a.z), glm::vec3(1, 2, 1));
    EXPECT_EQ(glm::vec2(a.u, a.v), glm::vec2(0.5f, 1));
    EXPECT_EQ(glm::vec3(a.nx, a.ny, a.nz), glm::vec3(0, 0, 1));
    // The tab line is no position, and numbers after the third are ignored.
    EXPECT_EQ(glm::vec3(b.x, b.y, b.z), glm::vec3(4, 5, 6));
    // Reading stops at the first field that is not a number.
    EXPECT_EQ(glm::vec3(c.x, c.y, c.z), glm::vec3(1, 1, 1));
    EXPECT_EQ(glm::vec2(c.u, c.v), glm::vec2(0.3f, 0.4f));
    delete mesh;
}

TEST_F(MeshFiles, EveryFaceAddsThreeUnsharedVerticesInTheOrderWritten) {
    TriMesh* mesh = load(
        "v 0 0 0\n"
        "v 1 0 0\n"
        "v 0 1 0\n"
        "v 5 5 5\n"
        "f 1 2 3 4\n"
        "f 3 2 1\n");
    ASSERT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->indices, (std::vector<GLuint>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(mesh->dirty);
    const float xs[] = {0, 1, 0, 0, 1, 0};
    const float ys[] = {0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mesh->vertices[i].x, xs[i]) << i;
        EXPECT_EQ(mesh->vertices[i].y, ys[i]) << i;
        EXPECT_EQ(mesh->vertices[i].nz, 0) << i;
        EXPECT_EQ(mesh->vertices[i].u, 0) << i;
    }
    mesh->clean();
    EXPECT_FALSE(mesh->dirty);
    delete mesh;
}

TEST_F(MeshFiles, FilesWithoutFacesGiveAnEmptyCleanMeshAndAMissingOneIsNamed) {
    const std::string cases[] = {"", "# only\n# comments\n", "\n\n\n", "v 1 2 3\nvn 0 0 1\n"};
    for (const std::string& text : cases) {
        TriMesh* mesh = load(text);
        EXPECT_TRUE(mesh->vertices.empty()) << text;
        EXPECT_TRUE(mesh->indices.empty()) << text;
        EXPECT_FALSE(mesh->dirty) << text;
        delete mesh;
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TriMesh* missing = loadMesh(dir + "/no-such-file.kel");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mesh file \"" + dir + "/no-such-file.kel\" could not be opened for reading\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(missing->vertices.empty());
    EXPECT_TRUE(missing->loaded);
    delete missing;
}

TEST_F(MeshFiles, FacesReferringOutsideTheirListsThrowOutOfRange) {
    const std::string three = "v 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvn 0 0 1\n";
    const char* faces[] = {
        "f 1 2 9\n",
        "f 0 1 2\n",
        "f -1 -2 -3\n",
        "f 1 2 4\nv 9 9 9\n",
        "f 1/1/1 2/2/1 3/1/1\n",
        "f 1/1/1 2/1/1 3/1/2\n",
        "f 1 2 3\nf 1 2 2147483647\n",
        "f 1 2 3\nf 1 2 -2147483648\n",
    };
    for (const char* face : faces) {
        std::string path = write(three + face);
        try {
            delete loadMesh(path);
            ADD_FAILURE() << face << " loaded";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(path + ":"), std::string::npos) << e.what();
        }
    }
}

TEST_F(MeshFiles, CarriageReturnsBeforeLineFeedsChangeNothing) {
    const std::string lines[] = {"o thing", "v 0 0 0", "v 1 0 0", "v 1 1 0", "vt 0 0", "vt 1 0", "vt 1 1",
                                 "vn 0 0 1", "", "f 1/1/1 2/2/1 3/3/1", "f 3/3/1 2/2/1 1/1/1"};
    std::string lf, crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    TriMesh* a = load(lf);
    TriMesh* b = load(crlf);
    ASSERT_EQ(a->vertices.size(), 6u);
    ASSERT_EQ(b->vertices.size(), a->vertices.size());
    EXPECT_EQ(0, std::memcmp(a->vertices.data(), b->vertices.data(), a->vertices.size() * sizeof(Vertex)));
    EXPECT_EQ(a->indices, b->indices);
    delete a;
    delete b;
}

// Lines past the 8191 characters of the buffer are cut, and reading ends there.
TEST_F(MeshFiles, OverlongLineIsCutAndEndsTheFile) {
    struct Case {
        size_t length;
        float z;            // the position's last number sits at the line's end
        size_t vertices;    // the face after it is read only when the line fits
    };
    const Case cases[] = {{8191, 3, 3}, {8192, 1, 0}, {10000, 1, 0}};
    for (const Case& c : cases) {
        std::string line = "v 1 2";
        line += std::string(c.length - line.size() - 1, ' ') + "3";
        ASSERT_EQ(line.size(), c.length);
        TriMesh* mesh = load("v 0 0 0\n" + line + "\nf 1 2 2\n");
        ASSERT_EQ(mesh->vertices.size(), c.vertices) << c.length;
        if (c.vertices > 0) {
            EXPECT_EQ(mesh->vertices[1].z, c.z);
        }
        delete mesh;
    }
    // The cut line itself is still handled.
    TriMesh* mesh = load("v 0 0 0\nf 1 1 1" + std::string(10000, ' ') + "\nf 1 1 1\n");
    EXPECT_EQ(mesh->vertices.size(), 3u);
    delete mesh;
}

// A '\0' ends what is read of a line, the corner form's decision included,
// and a '\r' just before it is dropped as one before a '\n' is.
TEST_F(MeshFiles, NulEndsWhatIsReadOfALine) {
    using namespace std::string_literals;
    TriMesh* mesh = load("v 4 5\0 6\nvt 1 1\nvn 1 1 1\nf 1 1 1\n"s);
    ASSERT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(glm::vec3(mesh->vertices[0].x, mesh->vertices[0].y, mesh->vertices[0].z), glm::vec3(4, 5, 1));
    delete mesh;

    struct Row {
        std::string face;
        const char* skippedAs;  // nullptr: the face reads
    };
    const Row rows[] = {
        {"f 1/1/1 2/2/2 3/3/3\0 junk"s, nullptr},
        {"f 1 2\0 3"s, "v"},
        {"f 1/1/1\0 2/2/2 3/3/3"s, "v"},
        {"f 1/1/1\r\0"s, "v"},
    };
    const std::string lists = numberedLists(3);
    for (const Row& row : rows) {
        std::string err;
        TriMesh* mesh = load(lists + row.face + "\n", &err);
        std::string shown = testing::PrintToString(row.face);
        if (row.skippedAs == nullptr) {
            EXPECT_EQ(mesh->vertices.size(), 3u) << shown;
            EXPECT_EQ(err, "") << shown;
        } else {
            EXPECT_EQ(mesh->vertices.size(), 0u) << shown;
            EXPECT_NE(err.find(std::string("as ") + row.skippedAs + ","), std::string::npos) << shown << err;
        }
        delete mesh;
    }
}

TEST_F(MeshFiles, UnreadableFaceLinesAreSkippedAndReportedOnce) {
    std::string err;
    TriMesh* mesh = load(
        "v 0 0 0\n"
        "v 1 0 0\n"
        "v 0 1 0\n"
        "f 1 2\n"
        "f 1 2 3\n"
        "f 1/1 2/2 3/3\n"
        "f a b c\n"
        "f 3 2 1\n",
        &err);
    // The first face line reads short, and is skipped as every later misfit is.
    ASSERT_EQ(mesh->vertices.size(), 6u);
    EXPECT_EQ(mesh->vertices[0].x, 0);
    EXPECT_EQ(mesh->vertices[1].x, 1);
    EXPECT_EQ(mesh->vertices[3].y, 1);
    std::string path = dir + "/mesh0.kel";
    EXPECT_EQ(err, path + ":4: face line skipped: its corner numbers do not all read as v, the form decided from the "
                          "file's first face line\n" +
                       path + ": 3 face lines skipped in all\n");
    delete mesh;
}

TEST_F(MeshFiles, ExportedMultiObjectFileWithQuads) {
    TriMesh* mesh = load(
        "# exported by a modelling tool\n"
        "mtllib scene.mtl\n"
        "o Floor\n"
        "v -1.000000 0.000000 1.000000\n"
        "v 1.000000 0.000000 1.000000\n"
        "v 1.000000 0.000000 -1.000000\n"
        "v -1.000000 0.000000 -1.000000\n"
        "vt 0.000000 0.000000\n"
        "vt 1.000000 0.000000\n"
        "vt 1.000000 1.000000\n"
        "vt 0.000000 1.000000\n"
        "vn 0.0000 1.0000 0.0000\n"
        "usemtl Stone\n"
        "s off\n"
        "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
        "o Wall\n"
        "v -1.000000 0.000000 -1.000000\n"
        "v 1.000000 0.000000 -1.000000\n"
        "v 1.000000 2.000000 -1.000000\n"
        "v -1.000000 2.000000 -1.000000\n"
        "vt 0.000000 0.500000\n"
        "vn 0.0000 0.0000 1.0000\n"
        "g wall_group\n"
        "usemtl Brick\n"
        "f 5/5/2 6/2/2 7/3/2 8/4/2\n"
        "f 5/5/2 7/3/2 8/4/2\n");
    ASSERT_EQ(mesh->vertices.size(), 9u);
    const Vertex& floorThird = mesh->vertices[2];
    EXPECT_EQ(glm::vec3(floorThird.x, floorThird.y, floorThird.z), glm::vec3(1, 0, -1));
    EXPECT_EQ(glm::vec2(floorThird.u, floorThird.v), glm::vec2(1, 1));
    EXPECT_EQ(floorThird.ny, 1);
    const Vertex& wallFirst = mesh->vertices[3];
    EXPECT_EQ(glm::vec3(wallFirst.x, wallFirst.y, wallFirst.z), glm::vec3(-1, 0, -1));
    EXPECT_EQ(glm::vec2(wallFirst.u, wallFirst.v), glm::vec2(0, 0.5f));
    EXPECT_EQ(wallFirst.nz, 1);
    const Vertex& last = mesh->vertices[8];
    EXPECT_EQ(glm::vec3(last.x, last.y, last.z), glm::vec3(-1, 2, -1));
    kel::Box box = mesh->calcBoundingBox();
    EXPECT_EQ(box.height, 2);
    EXPECT_EQ(box.depth, 2);
    delete mesh;
}
