/*
 * Accumulates a vertex list and a triangle list from sampled parametric surfaces, then writes them
 * out as text. addSurface is the one routine that fills both lists; addEllipsoid and addTube only
 * hand it surface functions, and transformFrom rewrites the vertices appended after a mark().
 * Triangle corners index the shared vertex vector, offset by the vertex count when their surface
 * was added, so surfaces never share vertices. toText renumbers only the vertices some triangle
 * uses, so vertices left behind by dropped triangles never reach the output.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

const float kPi = 3.14159265358979f;

// Short fixed-point text: at most four decimals, no trailing zeros, no "-0".
void appendNumber(std::string& out, float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", double(value));
    std::string text = buffer;
    // %.4f always prints a decimal point, so stripping trailing zeros stops at that point and
    // never eats integer digits: 2.0 prints "2.0000", becomes "2." and then "2"; 1.25 becomes
    // "1.25".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative such as -0.00001 prints as "-0.0000" and is cut down to "-0", which is
    // replaced so both zeros read alike.
    if (text == "-0") text = "0";
    out += text;
}

glm::vec3 anyPerpendicular(const glm::vec3& d) {
    // The helper is +z unless |d.z| is 0.9 or more (for a unit d, nearly along z), where the cross
    // product with z would shrink toward zero; x is used then.
    glm::vec3 helper = std::fabs(d.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(d, helper));
}

} // namespace

glm::vec2 parameterUv(float u, float v, const glm::vec3&) {
    // The position is ignored, so texture coordinates follow the grid, u across and v up, each
    // from 0 to 1.
    return {u, v};
}

void MeshBuilder::addSurface(int uSteps, int vSteps, const Surface& surface, const Mapping& mapping) {
    // Grid indices are offset by the vertex count before this call, so the triangles of each
    // surface refer only to its own new vertices.
    const std::uint32_t base = std::uint32_t(vertices.size());
    const float h = 1e-3f;
    // Vertices are stored row by row, v outer and u inner, with uSteps + 1 per row. Both u = 0 and
    // u = 1 are sampled, so a closed surface gets a duplicated seam column.
    for (int j = 0; j <= vSteps; ++j) {
        for (int i = 0; i <= uSteps; ++i) {
            const float u = float(i) / float(uSteps);
            const float v = float(j) / float(vSteps);
            const glm::vec3 p = surface(u, v);
            // Derivatives are taken a little inside the square, so poles and
            // edges still get the normal of the surface next to them.
            const float uc = std::clamp(u, h, 1.0f - h);
            const float vc = std::clamp(v, h, 1.0f - h);
            // Central differences over 2h. The clamp keeps both samples inside [0, 1]: u = 0 gives
            // uc = 0.001, sampled at 0 and 0.002.
            const glm::vec3 du = surface(uc + h, vc) - surface(uc - h, vc);
            const glm::vec3 dv = surface(uc, vc + h) - surface(uc, vc - h);
            glm::vec3 n = glm::cross(du, dv);
            const float length = glm::length(n);
            // Where the two differences are parallel or zero, the normal falls back to +z instead
            // of dividing by zero.
            n = length > 0 ? n / length : glm::vec3(0, 0, 1);
            vertices.push_back({p, mapping(u, v, p), n});
        }
    }
    const std::uint32_t row = std::uint32_t(uSteps + 1);
    // A triangle is kept only if twice its area exceeds 1e-9. At poles and collapsed rings, grid
    // points coincide; those slivers are dropped while their vertices stay in the list.
    auto addIfSolid = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 area = glm::cross(vertices[b].position - vertices[a].position,
                                          vertices[c].position - vertices[a].position);
        if (glm::length(area) > 1e-9f) triangles.push_back({a, b, c});
    };
    for (int j = 0; j < vSteps; ++j) {
        for (int i = 0; i < uSteps; ++i) {
            const std::uint32_t p00 = base + std::uint32_t(j) * row + std::uint32_t(i);
            const std::uint32_t p10 = p00 + 1;
            const std::uint32_t p01 = p00 + row;
            const std::uint32_t p11 = p01 + 1;
            // Each cell splits along its p00 to p11 diagonal into two triangles, both
            // counter-clockwise in (u, v), matching the u-then-v order of the normal's cross
            // product.
            addIfSolid(p00, p10, p11);
            addIfSolid(p00, p11, p01);
        }
    }
}

void MeshBuilder::addEllipsoid(const glm::vec3& c, const glm::vec3& radii, int uSteps, int vSteps) {
    addSurface(uSteps, vSteps,
               [&](float u, float v) {
                   // a is longitude over a full turn and b is latitude from -π/2 to π/2, so v = 0
                   // is the -z pole; u = 0.25, v = 0.5 gives c + (0, radii.y, 0).
                   const float a = 2 * kPi * u;
                   const float b = kPi * (v - 0.5f);
                   return c + radii * glm::vec3(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b));
               },
               parameterUv);
}

void MeshBuilder::addTube(const std::function<glm::vec3(float)>& curve, const std::function<float(float)>& radius,
                          int around, int along) {
    // Frames by parallel transport along the sampled curve, so the tube
    // does not twist.
    std::vector<glm::vec3> points(std::size_t(along) + 1), tangents(points.size()), normals(points.size()),
        binormals(points.size());
    for (int k = 0; k <= along; ++k) points[std::size_t(k)] = curve(float(k) / float(along));
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Central difference inside the curve, one-sided at both ends, where the neighbour index
        // is clamped to the end sample itself.
        const glm::vec3 a = points[k == 0 ? 0 : k - 1];
        const glm::vec3 b = points[std::min(k + 1, points.size() - 1)];
        tangents[k] = glm::normalize(b - a);
    }
    normals[0] = anyPerpendicular(tangents[0]);
    for (std::size_t k = 1; k < points.size(); ++k) {
        // Removes the component of the previous normal along the new tangent and renormalises,
        // carrying the frame along without spin about the curve.
        glm::vec3 n = normals[k - 1] - tangents[k] * glm::dot(normals[k - 1], tangents[k]);
        normals[k] = glm::normalize(n);
    }
    for (std::size_t k = 0; k < points.size(); ++k) binormals[k] = glm::cross(tangents[k], normals[k]);

    auto frameAt = [&](float t, glm::vec3& p, glm::vec3& n, glm::vec3& b, glm::vec3& tan) {
        const float x = std::clamp(t, 0.0f, 1.0f) * float(along);
        // k is capped at along - 1 so that t = 1 uses the last segment with f = 1 and never reads
        // past the end; with along = 12, t = 0.5 gives x = 6, k = 6, f = 0.
        const std::size_t k = std::min(std::size_t(x), std::size_t(along) - 1);
        const float f = x - float(k);
        p = glm::mix(points[k], points[k + 1], f);
        // Each blend is renormalised because a mix of two unit vectors is shorter than unit.
        n = glm::normalize(glm::mix(normals[k], normals[k + 1], f));
        b = glm::normalize(glm::mix(binormals[k], binormals[k + 1], f));
        tan = glm::normalize(glm::mix(tangents[k], tangents[k + 1], f));
    };
    const float r0 = radius(0.0f), r1 = radius(1.0f);
    // v runs from the start cap (a quarter sphere folded back) over the body
    // to the end cap. The cap parts get a fixed share of v.
    const float capShare = 0.12f;
    // The v rows are even in v, so each cap gets about 0.12 × (along + 8) of them; with along = 12
    // that is about 2.4 rows.
    addSurface(around, along + 8,
               [&](float u, float v) {
                   const float a = 2 * kPi * u;
                   glm::vec3 p, n, b, tan;
                   float offset = 0, r = 0;
                   if (v < capShare) {
                       // s runs from 0 to π/2 across the cap. At v = 0 the ring has radius 0 and
                       // sits r0 behind the start point along the tangent; at v = capShare it has
                       // the full radius r0 at the start point. The zero ring's triangles are
                       // dropped as arealess.
                       const float s = v / capShare * kPi * 0.5f;
                       frameAt(0, p, n, b, tan);
                       r = r0 * std::sin(s);
                       offset = -r0 * std::cos(s);
                   } else if (v > 1 - capShare) {
                       // This mirrors the start cap: the ring shrinks to a point r1 beyond the
                       // end, along the tangent, as v reaches 1.
                       const float s = (1 - v) / capShare * kPi * 0.5f;
                       frameAt(1, p, n, b, tan);
                       r = r1 * std::sin(s);
                       offset = r1 * std::cos(s);
                   } else {
                       // Maps the body range [0.12, 0.88] of v onto the whole curve, so v = 0.5
                       // gives t = 0.5.
                       const float t = (v - capShare) / (1 - 2 * capShare);
                       frameAt(t, p, n, b, tan);
                       r = radius(t);
                   }
                   return p + tan * offset + (n * std::cos(a) + b * std::sin(a)) * r;
               },
               parameterUv);
}

void MeshBuilder::transformFrom(std::size_t first, const glm::mat4& m) {
    // Normals take the inverse transpose of the linear part, which keeps them perpendicular to the
    // surface under non-uniform scale; translation leaves them alone.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool flips = glm::determinant(glm::mat3(m)) < 0;
    for (std::size_t k = first; k < vertices.size(); ++k) {
        vertices[k].position = glm::vec3(m * glm::vec4(vertices[k].position, 1));
        vertices[k].normal = glm::normalize(normalMatrix * vertices[k].normal);
    }
    // Triangles are picked by their first corner: every surface's triangles use only its own
    // vertices, so t[0] >= first selects exactly those added from the mark on.
    if (flips) {
        // A mirror turns the winding inside out; turn it back.
        for (auto& t : triangles)
            if (t[0] >= first) std::swap(t[1], t[2]);
    }
}

glm::vec3 MeshBuilder::minimum() const {
    // Starts at 1e30 (and at -1e30 in maximum), so an empty mesh returns those values; vertices no
    // triangle uses, such as collapsed pole points, still count.
    glm::vec3 m(1e30f);
    for (const auto& v : vertices) m = glm::min(m, v.position);
    return m;
}

glm::vec3 MeshBuilder::maximum() const {
    glm::vec3 m(-1e30f);
    for (const auto& v : vertices) m = glm::max(m, v.position);
    return m;
}

std::string MeshBuilder::toText(const std::string& title) const {
    // number[k] stays 0 for a vertex no triangle has used yet; otherwise it holds the vertex's
    // 1-based output index in first-use order.
    std::vector<std::uint32_t> number(vertices.size(), 0);
    std::vector<std::uint32_t> order;
    order.reserve(vertices.size());
    for (const auto& t : triangles) {
        for (std::uint32_t corner : t) {
            if (number[corner] == 0) {
                order.push_back(corner);
                // Taken from the size after the push, so the first new vertex gets 1; if {5, 6, 9}
                // comes first, it is written as f 1/1/1 2/2/2 3/3/3.
                number[corner] = std::uint32_t(order.size());
            }
        }
    }
    std::string out;
    out.reserve(order.size() * 72 + triangles.size() * 32);
    out += "# " + title + "\n";
    // The v, vt and vn lines are written in the same order, so one index k addresses the position,
    // texture coordinate and normal of one vertex.
    for (std::uint32_t k : order) {
        const auto& p = vertices[k].position;
        out += "v ";
        appendNumber(out, p.x);
        out += ' ';
        appendNumber(out, p.y);
        out += ' ';
        appendNumber(out, p.z);
        out += '\n';
    }
    for (std::uint32_t k : order) {
        const auto& t = vertices[k].uv;
        out += "vt ";
        appendNumber(out, t.x);
        out += ' ';
        appendNumber(out, t.y);
        out += '\n';
    }
    for (std::uint32_t k : order) {
        const auto& n = vertices[k].normal;
        out += "vn ";
        appendNumber(out, n.x);
        out += ' ';
        appendNumber(out, n.y);
        out += ' ';
        appendNumber(out, n.z);
        out += '\n';
    }
    for (const auto& t : triangles) {
        out += 'f';
        for (std::uint32_t corner : t) {
            const std::string k = std::to_string(number[corner]);
            out += ' ' + k + '/' + k + '/' + k;
        }
        out += '\n';
    }
    return out;
}

} // namespace assetgen
