#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace assetgen {

// A coverage mask (0..1 per pixel), for text and other shapes stamped onto a
// canvas.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    float at(int x, int y) const;
    // The mask grown by radius pixels (round pen), with a border to hold it.
    Mask grown(float radius) const;
    // The mask softened by a box blur of the given radius, repeated three
    // times (close to a Gaussian).
    Mask blurred(int radius) const;
};

// An RGB image of floats in 0..1, row 0 at the top, as PNG files store it.
class Canvas {
public:
    Canvas(int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    glm::vec3 get(int x, int y) const;
    void set(int x, int y, const glm::vec3& colour);
    void blend(int x, int y, const glm::vec3& colour, float alpha);

    // Replaces every pixel by what the function makes of its position
    // (pixel centres) and current colour.
    void shade(const std::function<glm::vec3(float x, float y, const glm::vec3& current)>& f);

    void fillCircle(float cx, float cy, float radius, const glm::vec3& colour, float alpha = 1.0f);
    // A line with round ends, width 2 * radius.
    void fillCapsule(const glm::vec2& a, const glm::vec2& b, float radius, const glm::vec3& colour, float alpha = 1.0f);
    void fillRoundedRect(float x0, float y0, float x1, float y1, float radius, const glm::vec3& colour,
                         float alpha = 1.0f);
    // Stamps a mask with its top-left corner at (x, y).
    void stamp(const Mask& mask, int x, int y, const glm::vec3& colour, float alpha = 1.0f);

    // An 8-bit RGB, non-interlaced PNG.
    std::string toPng() const;

private:
    int width;
    int height;
    std::vector<glm::vec3> pixels;
};

} // namespace assetgen
