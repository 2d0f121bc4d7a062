#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "AssetNames.h"
#include "MeshData.h"

namespace {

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
// that points out of the surface, the way the lighting expects; a file read
// in another form gets normals of 0.
TEST(MeshAssets, EveryFaceHasTextureCoordinatesAndOutwardUnitNormals) {
    for (const std::string& name : kMeshAssets) {
        SCOPED_TRACE(name);
        const MeshData mesh = loadMeshData(name);
        ASSERT_GT(mesh.faceLines, 0u);
        // The loader skips face lines that do not read in the form it
        // decided on from the first one.
        EXPECT_EQ(mesh.positions.size(), 3 * mesh.faceLines) << "faces skipped";
        EXPECT_EQ(mesh.indices, mesh.positions.size());
        std::size_t badNormals = 0, badUvs = 0;
        double agreeing = 0, total = 0;
        for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
            badNormals += std::fabs(glm::length(mesh.normals[k]) - 1.0f) > 2e-3f;
            const glm::vec2 uv = mesh.uvs[k];
            badUvs += !(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
            if (k % 3 == 2) {
                const glm::vec3 face = glm::cross(mesh.positions[k - 1] - mesh.positions[k - 2],
                                                  mesh.positions[k] - mesh.positions[k - 2]);
                const float area = glm::length(face);
                const glm::vec3 corners = mesh.normals[k - 2] + mesh.normals[k - 1] + mesh.normals[k];
                total += area;
                if (glm::dot(face, corners) > 0) agreeing += area;
            }
        }
        EXPECT_EQ(badNormals, 0u) << "vertices without a unit normal";
        EXPECT_EQ(badUvs, 0u) << "texture coordinates outside the image";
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
        for (const std::string& file : c.files) extent.add(loadMeshData(file));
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
    top.add(loadMeshData("donutTop.kel"));
    bottom.add(loadMeshData("donutBot.kel"));
    EXPECT_NEAR(top.lo.z, 0.0f, 1e-3f);
    EXPECT_GT(top.hi.z, 0.3f);
    EXPECT_NEAR(bottom.hi.z, 0.0f, 1e-3f);
    EXPECT_LT(bottom.lo.z, -0.3f);
    EXPECT_NEAR(top.planarRadius(), bottom.planarRadius(), 1e-3f);
}
