#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "AssetNames.h"

namespace {

struct MeshData {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::size_t faceLines = 0;
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Corners of every face, in the v/t/n form, three vertices per face.
MeshData load(const std::string& name) {
    MeshData mesh;
    std::vector<glm::vec3> p, n;
    std::vector<glm::vec2> t;
    std::istringstream lines(readText(assetPath(name)));
    std::string line;
    while (std::getline(lines, line)) {
        float a = 0, b = 0, c = 0;
        if (line.rfind("v ", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f %f", &a, &b, &c) == 3) p.push_back({a, b, c});
        else if (line.rfind("vn", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f %f", &a, &b, &c) == 3) n.push_back({a, b, c});
        else if (line.rfind("vt", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f", &a, &b) == 2) t.push_back({a, b});
        else if (line.rfind("f ", 0) == 0) {
            ++mesh.faceLines;
            unsigned k[9];
            if (std::sscanf(line.c_str(), "%*s %u/%u/%u %u/%u/%u %u/%u/%u", &k[0], &k[1], &k[2], &k[3], &k[4], &k[5], &k[6],
                            &k[7], &k[8]) != 9)
                continue;
            bool inRange = true;
            for (int c = 0; c < 3; ++c)
                inRange = inRange && k[3 * c] >= 1 && k[3 * c] <= p.size() && k[3 * c + 1] >= 1 && k[3 * c + 1] <= t.size() &&
                          k[3 * c + 2] >= 1 && k[3 * c + 2] <= n.size();
            if (!inRange) continue;
            for (int c = 0; c < 3; ++c) {
                mesh.positions.push_back(p[k[3 * c] - 1]);
                mesh.uvs.push_back(t[k[3 * c + 1] - 1]);
                mesh.normals.push_back(n[k[3 * c + 2] - 1]);
            }
        }
    }
    return mesh;
}

struct Extent {
    glm::vec3 lo{1e30f}, hi{-1e30f};
    void add(const MeshData& mesh) {
        for (const auto& q : mesh.positions) {
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
    }
    // The radius of the physics circle made from the box.
    float planarRadius() const { return std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f; }
    glm::vec2 planarCentre() const { return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}; }
};

} // namespace

// Every face reads in the v/t/n form, so every vertex has texture
// coordinates (inside the image: meshes clamp at its edges) and a unit normal
// that points out of the surface, the way the lighting expects.
TEST(MeshAssets, EveryFaceHasTextureCoordinatesAndOutwardUnitNormals) {
    for (const std::string& name : kMeshAssets) {
        SCOPED_TRACE(name);
        const MeshData mesh = load(name);
        ASSERT_GT(mesh.faceLines, 0u);
        EXPECT_EQ(mesh.positions.size(), 3 * mesh.faceLines) << "faces that do not read in the v/t/n form";
        double agreeing = 0, total = 0;
        for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
            EXPECT_NEAR(glm::length(mesh.normals[k]), 1.0f, 2e-3f) << "vertex " << k;
            EXPECT_TRUE(mesh.uvs[k].x >= 0 && mesh.uvs[k].x <= 1 && mesh.uvs[k].y >= 0 && mesh.uvs[k].y <= 1)
                << "vertex " << k;
            if (k % 3 == 2) {
                const glm::vec3 face = glm::cross(mesh.positions[k - 1] - mesh.positions[k - 2],
                                                  mesh.positions[k] - mesh.positions[k - 2]);
                const float area = glm::length(face);
                if (area <= 0) continue;
                const glm::vec3 corners = mesh.normals[k - 2] + mesh.normals[k - 1] + mesh.normals[k];
                total += area;
                if (glm::dot(face, corners) > 0) agreeing += area;
            }
        }
        // Counter-clockwise faces seen from where their normals point.
        EXPECT_GT(agreeing / total, 0.99);
    }
}

// The physics circles are made from the meshes' bounding boxes, so the box
// sizes are the sizes the level plays with: a level 50 wide with donut rows 6
// apart, a core of about 1 whose satellites slide out 1.5, enemies smaller
// than the player, a monster drawn at twice its size.
TEST(MeshAssets, BoundingBoxesFitTheLevel) {
    struct Case {
        std::vector<std::string> files;
        float minRadius, maxRadius;
    };
    const Case cases[] = {
        {{"player.kel"}, 0.9f, 1.1f},
        {{"playerThing.kel"}, 0.2f, 0.45f},
        {{"donutTop.kel", "donutBot.kel"}, 1.7f, 2.3f},
        {{"monster1.kel"}, 1.2f, 2.0f},
        {{"Mushroom.kel"}, 0.4f, 0.8f},
        {{"ThingGuy.kel"}, 0.4f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        Extent extent;
        for (const std::string& file : c.files) extent.add(load(file));
        EXPECT_GE(extent.planarRadius(), c.minRadius);
        EXPECT_LE(extent.planarRadius(), c.maxRadius);
        // The circle is centred on the box; the body on its origin.
        EXPECT_NEAR(extent.planarCentre().x, 0.0f, 0.01f);
        EXPECT_NEAR(extent.planarCentre().y, 0.0f, 0.01f);
    }
}

// The donut is one torus in the x-y plane cut at z = 0: the iced half above,
// the dough half below, together closed.
TEST(MeshAssets, DonutHalvesMeetAtTheirCut) {
    Extent top, bottom;
    top.add(load("donutTop.kel"));
    bottom.add(load("donutBot.kel"));
    EXPECT_NEAR(top.lo.z, 0.0f, 1e-3f);
    EXPECT_GT(top.hi.z, 0.3f);
    EXPECT_NEAR(bottom.hi.z, 0.0f, 1e-3f);
    EXPECT_LT(bottom.lo.z, -0.3f);
    EXPECT_NEAR(top.planarRadius(), bottom.planarRadius(), 1e-3f);
}
