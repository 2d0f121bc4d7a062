#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace assetgen {

struct MeshVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec3 normal;
};

// Builds a triangle mesh from parametric surfaces and writes it as a text
// mesh file whose every face is in the v/t/n corner form.
//
// Surfaces are sampled over (u, v) in [0, 1] x [0, 1]. Triangles are wound
// counter-clockwise seen from the side the normal points to, which is the
// side of cross(df/du, df/dv): for a closed shape, run u around it
// counter-clockwise and v from bottom to top to face outward.
class MeshBuilder {
public:
    using Surface = std::function<glm::vec3(float u, float v)>;
    using Mapping = std::function<glm::vec2(float u, float v, const glm::vec3& position)>;

    // Samples the surface on a (uSteps + 1) x (vSteps + 1) grid; normals come
    // from the surface's own partial derivatives. Triangles of no area (at
    // poles) are left out.
    void addSurface(int uSteps, int vSteps, const Surface& surface, const Mapping& mapping);

    // A sphere of radius r about c; u runs around z, v from -z to +z.
    void addEllipsoid(const glm::vec3& c, const glm::vec3& radii, int uSteps, int vSteps);

    // A tube of the given radius profile swept along a curve (t in [0, 1]),
    // closed with round ends when the radius there is above 0.
    void addTube(const std::function<glm::vec3(float t)>& curve, const std::function<float(float t)>& radius,
                 int around, int along);

    // Vertex count so far; pass it to transformFrom to move what follows.
    std::size_t mark() const { return vertices.size(); }
    // Applies m to the positions (and its inverse transpose to the normals) of
    // every vertex from first on.
    void transformFrom(std::size_t first, const glm::mat4& m);

    const std::vector<MeshVertex>& getVertices() const { return vertices; }
    const std::vector<std::array<std::uint32_t, 3>>& getTriangles() const { return triangles; }

    // Planar extents of every vertex.
    glm::vec3 minimum() const;
    glm::vec3 maximum() const;

    // The text mesh file: positions, texture coordinates and normals numbered
    // in the order the faces first use them, so the first face is
    // "f 1/1/1 2/2/2 3/3/3" and reads as v/t/n.
    std::string toText(const std::string& title) const;

private:
    std::vector<MeshVertex> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// UV mapping that ignores the surface and spreads (u, v) over the image.
glm::vec2 parameterUv(float u, float v, const glm::vec3& position);

} // namespace assetgen
