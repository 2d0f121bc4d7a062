/*
 * Draws anti-aliased shapes and coverage masks into a grid of float RGB pixels and encodes the
 * result as PNG. Every drawing call ends in blend, which ignores pixels off the canvas and mixes
 * by a coverage of 0..1. That coverage comes from the distance between each pixel centre and the
 * shape's edge. Masks can be thickened by grown, which runs an exact squared-distance transform
 * down the columns and then along the rows, or softened by blurred; stamp then lays them down.
 * toPng clamps and quantises the pixels once drawing is done.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PngFile.h"

namespace assetgen {

float Mask::at(int x, int y) const {
    // Reads outside the mask give zero coverage, which lets grown and blurred sample past the
    // edges into the borders they add.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

namespace {

// Squared distance along one line to the nearest marked cell (marked cells
// hold 0, the others a large value), by the lower envelope of parabolas.
void distanceLine(std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z) {
    // v holds the cells whose parabolas form the lower envelope, and z holds the boundaries
    // between them; z needs one slot more than v.
    const int n = int(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        float s = 0;
        for (;;) {
            const int p = v[std::size_t(k)];
            // s is where q's parabola meets p's. For example, f[p]=0 at p=2 and f[q]=0 at q=6 give
            // s=(36-4)/8=4, midway between the two cells.
            s = ((f[std::size_t(q)] + float(q * q)) - (f[std::size_t(p)] + float(p * p))) / float(2 * q - 2 * p);
            // Parabolas whose range starts at or after s are hidden by q's parabola and are
            // popped; reaching k == 0 stops the popping.
            if (s > z[std::size_t(k)] || k == 0) break;
            --k;
        }
        // Only when even the first boundary is not passed does q's parabola take over the whole
        // envelope.
        if (s <= z[std::size_t(k)]) {
            v[0] = q;
            z[0] = -1e20f;
            z[1] = 1e20f;
            k = 0;
            continue;
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = 1e20f;
    }
    k = 0;
    // The second sweep walks the envelope from the left and steps to the next parabola once that
    // parabola's boundary lies below q. d[q] is then the squared distance to that parabola's cell
    // plus the cell's value.
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < float(q)) ++k;
        const int p = v[std::size_t(k)];
        d[std::size_t(q)] = float((q - p) * (q - p)) + f[std::size_t(p)];
    }
}

} // namespace

Mask Mask::grown(float radius) const {
    // A round pen of the radius run round the shape: coverage falls off
    // with the distance to the shape, found by a distance transform.
    const int border = int(std::ceil(radius)) + 2;
    Mask out;
    // The border of ceil(radius)+2 leaves room for the pen to spread; for example, radius 2.5 adds
    // 5 pixels on each side.
    out.width = width + 2 * border;
    out.height = height + 2 * border;
    const std::size_t w = std::size_t(out.width), h = std::size_t(out.height);
    std::vector<float> grid(w * h);
    // Cells at least half covered count as shape, at distance 0; the others start at 1e20, which
    // stands for not yet reached.
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            grid[y * w + x] = at(int(x) - border, int(y) - border) >= 0.5f ? 0.0f : 1e20f;
    const std::size_t longest = std::max(w, h);
    std::vector<float> f(longest), d(longest), z(longest + 1);
    std::vector<int> v(longest);
    // f and d are resized for each sweep, to h for the columns and to w for the rows; v and z keep
    // the longest size so both sweeps fit.
    f.resize(h);
    d.resize(h);
    for (std::size_t x = 0; x < w; ++x) {
        for (std::size_t y = 0; y < h; ++y) f[y] = grid[y * w + x];
        // The column sweep gives squared distances within each column, and the row sweep over
        // those yields the full 2-D squared Euclidean distance.
        distanceLine(f, d, v, z);
        for (std::size_t y = 0; y < h; ++y) grid[y * w + x] = d[y];
    }
    f.resize(w);
    d.resize(w);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) f[x] = grid[y * w + x];
        distanceLine(f, d, v, z);
        for (std::size_t x = 0; x < w; ++x) grid[y * w + x] = d[x];
    }
    out.coverage.resize(w * h);
    for (std::size_t k = 0; k < w * h; ++k) {
        const float inside = at(int(k % w) - border, int(k / w) - border);
        // Pen coverage is 1 up to radius-0.5 from the shape and falls linearly to 0 at radius+0.5;
        // for example, radius 3 at distance 3 gives 0.5. Taking the max with the original coverage
        // keeps the shape's own soft edges.
        const float pen = std::clamp(radius + 0.5f - std::sqrt(grid[k]), 0.0f, 1.0f);
        out.coverage[k] = std::max(inside, pen);
    }
    return out;
}

Mask Mask::blurred(int radius) const {
    // Each of the three passes spreads the mask by radius, so a border of 3*radius holds the
    // spread. Radius 0 gives no border and a divisor of 1, so the mask comes back unchanged.
    const int border = 3 * radius;
    Mask out;
    out.width = width + 2 * border;
    out.height = height + 2 * border;
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.coverage[std::size_t(y + border) * std::size_t(out.width) + std::size_t(x + border)] = at(x, y);
    std::vector<float> line;
    // Samples beyond the edges add nothing, but the sum is still divided by 2r+1, so coverage near
    // the border thins out.
    const float norm = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < out.height; ++y) {
            // The row is copied first so the sums read values from before this pass, not ones the
            // pass has already written.
            line.assign(out.coverage.begin() + std::ptrdiff_t(y) * out.width,
                        out.coverage.begin() + std::ptrdiff_t(y + 1) * out.width);
            for (int x = 0; x < out.width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int xx = x + k;
                    if (xx >= 0 && xx < out.width) sum += line[std::size_t(xx)];
                }
                out.coverage[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = sum * norm;
            }
        }
        for (int x = 0; x < out.width; ++x) {
            // The column copy follows the same rule as the rows, so the vertical sums never read
            // their own output.
            line.resize(std::size_t(out.height));
            for (int y = 0; y < out.height; ++y)
                line[std::size_t(y)] = out.coverage[std::size_t(y) * std::size_t(out.width) + std::size_t(x)];
            for (int y = 0; y < out.height; ++y) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < out.height) sum += line[std::size_t(yy)];
                }
                out.coverage[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] = sum * norm;
            }
        }
    }
    return out;
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(std::size_t(width) * std::size_t(height), glm::vec3(0)) {}

glm::vec3 Canvas::get(int x, int y) const {
    // Unlike set and blend, get does no bounds check, so callers must pass coordinates inside the
    // canvas.
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

void Canvas::set(int x, int y, const glm::vec3& colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
}

void Canvas::blend(int x, int y, const glm::vec3& colour, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    glm::vec3& p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    // Alpha above 1 is capped so the mix cannot overshoot the colour; alpha of 0 or less returned
    // earlier.
    p = glm::mix(p, colour, std::min(alpha, 1.0f));
}

void Canvas::shade(const std::function<glm::vec3(float, float, const glm::vec3&)>& f) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            glm::vec3& p = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // The function sees pixel centres, so the top-left pixel is sampled at (0.5, 0.5).
            p = f(float(x) + 0.5f, float(y) + 0.5f, p);
        }
}

void Canvas::fillCircle(float cx, float cy, float radius, const glm::vec3& colour, float alpha) {
    // The box reaches a pixel past the radius so the soft ring at the edge is covered.
    const int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    const int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Coverage is radius-d+0.5, clamped; with radius 3, a centre 2.5 away is full, one 3
            // away gets 0.5 and one 3.5 away gets nothing.
            blend(x, y, colour, alpha * std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::fillCapsule(const glm::vec2& a, const glm::vec2& b, float radius, const glm::vec3& colour, float alpha) {
    const glm::vec2 lo = glm::min(a, b) - glm::vec2(radius + 1), hi = glm::max(a, b) + glm::vec2(radius + 1);
    const glm::vec2 ab = b - a;
    // len2 has a floor so that a == b does not divide by zero; the capsule then reduces to a
    // circle round a.
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    for (int y = int(std::floor(lo.y)); y <= int(std::ceil(hi.y)); ++y)
        for (int x = int(std::floor(lo.x)); x <= int(std::ceil(hi.x)); ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            // t projects the pixel centre onto the segment and is clamped to 0..1, so past either
            // end the distance is measured to that end point.
            const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
            const float d = glm::length(p - (a + ab * t));
            blend(x, y, colour, alpha * std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::fillRoundedRect(float x0, float y0, float x1, float y1, float radius, const glm::vec3& colour,
                             float alpha) {
    for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)); ++y)
        for (int x = int(std::floor(x0)); x <= int(std::ceil(x1)); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // qx and qy are how far the pixel lies beyond the rectangle shrunk by radius. Both are
            // positive only in the corner zones, where the distance to the rounding circle
            // applies; elsewhere the signed distance to the straight sides is used, which is
            // negative inside.
            const float qx = std::max(std::max(x0 + radius - px, px - (x1 - radius)), 0.0f);
            const float qy = std::max(std::max(y0 + radius - py, py - (y1 - radius)), 0.0f);
            const float inside = std::max(x0 - px, std::max(px - x1, std::max(y0 - py, py - y1)));
            const float d = (qx > 0 && qy > 0) ? std::hypot(qx, qy) - radius : inside;
            // Coverage is 1 for pixels half a pixel inside the edge and 0 for those half a pixel
            // outside.
            blend(x, y, colour, alpha * std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::stamp(const Mask& mask, int x, int y, const glm::vec3& colour, float alpha) {
    // Off-canvas parts of the mask and zero-coverage cells are dropped by blend.
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) blend(x + mx, y + my, colour, alpha * mask.at(mx, my));
}

std::string Canvas::toPng() const {
    PngFile png;
    png.width = width;
    png.height = height;
    png.colourType = PngFile::rgb;
    png.compression = 0;
    png.samples.resize(pixels.size() * 3);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        // Each channel is clamped to 0..1 and then rounded; for example, 0.5 becomes 127.5, which
        // rounds to 128.
        const glm::vec3 c = glm::clamp(pixels[k], glm::vec3(0), glm::vec3(1));
        png.samples[3 * k + 0] = unsigned(std::lround(c.r * 255.0f));
        png.samples[3 * k + 1] = unsigned(std::lround(c.g * 255.0f));
        png.samples[3 * k + 2] = unsigned(std::lround(c.b * 255.0f));
    }
    const std::vector<unsigned char> bytes = png.bytes();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace assetgen
