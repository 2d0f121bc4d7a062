/*
 * Paints the splash screens and donut textures into Canvas images and returns each one as PNG
 * bytes. Hashed lattice values give value noise and its fractal sum, which dough turns into a
 * fried-dough colour. drawDonut layers shaded dough, a wavy icing band and sprinkles in polar
 * coordinates round the donut's centre, with radii in level units scaled by pixelsPerUnit. The
 * splash screens are painted back to front: gradient, decoration drawn from Rng streams with fixed
 * seeds, vignette, then outlined text and a button. Horizontal positions use 512 as the centre and
 * 1024 as the extent.
 */
#include "Images.h"

#include <cmath>
#include <cstdint>

#include "Meshes.h"
#include "Rng.h"

namespace assetgen {

namespace {

const float kPi = 3.14159265358979f;

glm::vec3 rgb(int hex) {
    // Splits 0xRRGGBB into its three channels and scales each to 0..1.
    return glm::vec3(float((hex >> 16) & 255), float((hex >> 8) & 255), float(hex & 255)) / 255.0f;
}

// Smooth value noise on an integer lattice, seeded, in 0..1.
float lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps the low 24 bits of the mixed hash and divides by 0xFFFFFF, so the result lies in 0..1
    // inclusive.
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}

float valueNoise(float x, float y, std::uint32_t seed, int period) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // The smoothstep weights 3f²-2f³ have zero slope at lattice points, so neighbouring cells join
    // without creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int ix, int iy) {
        if (period > 0) {
            // A positive period wraps the lattice coordinates so the noise tiles, and the double
            // modulo maps negatives into range; for example, -1 with period 4 gives 3.
            // fractalNoise passes 0, which skips the wrapping.
            ix = ((ix % period) + period) % period;
            iy = ((iy % period) + period) % period;
        }
        return lattice(ix, iy, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Blends the four corners bilinearly, first along x on both rows and then along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Several octaves of value noise, in 0..1.
float fractalNoise(float x, float y, std::uint32_t seed, int octaves) {
    // Octave weights halve from 0.5, and dividing by their total keeps the result in 0..1 whatever
    // the octave count.
    float sum = 0, weight = 0.5f, total = 0;
    for (int k = 0; k < octaves; ++k) {
        sum += weight * valueNoise(x, y, seed + std::uint32_t(k), 0);
        total += weight;
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    return sum / total;
}

// Fried dough at a point given in pixels: golden brown with darker pores.
glm::vec3 dough(float x, float y, float pixelsPerUnit) {
    // s gives 6 noise cells per level unit, and the fine layer is 8 times denser.
    const float s = 6.0f / pixelsPerUnit;
    const float broad = fractalNoise(x * s, y * s, 11u, 4);
    const float fine = fractalNoise(x * s * 8, y * s * 8, 23u, 2);
    glm::vec3 c = glm::mix(rgb(0xB86A2C), rgb(0xD99A4E), broad);
    c *= 0.9f + 0.2f * fine;
    // The lowest fine-noise values are darkened further so they read as pores.
    if (fine < 0.28f) c *= 0.8f;
    return c;
}

// The icing edge: the radius (in level units) where it ends at an angle.
float icingInner(float a) {
    return 1.0f + 0.04f * std::sin(7 * a + 0.5f) + 0.03f * std::sin(13 * a + 2.0f);
}
float icingOuter(float a) {
    // The sine raised to the 6th power is near 0 except at 9 narrow peaks per turn, each adding up
    // to 0.12 units of drip.
    const float drips = std::pow(0.5f + 0.5f * std::sin(9 * a + 1.0f), 6.0f) * 0.12f;
    return 1.78f + 0.05f * std::sin(5 * a) + 0.03f * std::sin(11 * a + 0.7f) + drips;
}

const glm::vec3 kSprinkleColours[] = {rgb(0xFFE14D), rgb(0x4DD8FF), rgb(0xFFFFFF), rgb(0xFF8A3D),
                                      rgb(0x6BE36B), rgb(0xB36BFF), rgb(0xFF4D6D)};

// A donut seen from above, centred at (cx, cy), with radii of the level's
// torus (ring 1.4, tube 0.6) at the given scale.
void drawDonut(Canvas& canvas, float cx, float cy, float pixelsPerUnit, const glm::vec3& icing, std::uint64_t seed,
               int sprinkles, bool background) {
    // The edges are ring ± tube: 1.4+0.6 = 2.0 units outside and 1.4-0.6 = 0.8 units inside.
    const float outer = 2.0f * pixelsPerUnit, inner = 0.8f * pixelsPerUnit;
    const int x0 = int(cx - outer - 2), x1 = int(cx + outer + 2);
    const int y0 = int(cy - outer - 2), y1 = int(cy + outer + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float r = std::hypot(dx, dy);
            // y is negated so angles run anticlockwise on screen, which matches the cy - sin
            // placement of the sprinkles.
            const float a = std::atan2(-dy, dx);
            // Shading of the tube: lighter on its crest.
            const float across = (r / pixelsPerUnit - 1.4f) / 0.6f;
            // across is -1 at the inner edge, 0 on the ring and 1 at the outer edge. crest is the
            // height of a circular profile, 1 on top and 0 at both edges.
            const float crest = std::sqrt(std::max(0.0f, 1 - across * across));
            glm::vec3 c = dough(float(x), float(y), pixelsPerUnit) * (0.55f + 0.5f * crest);
            const float ru = r / pixelsPerUnit;
            // inside is the pixel distance to the nearer icing edge and is positive between the
            // two edges. The > -1 test lets in a one-pixel fringe for anti-aliasing.
            const float inside = std::min(ru - icingInner(a), icingOuter(a) - ru) * pixelsPerUnit;
            if (inside > -1) {
                const float cover = std::clamp(inside + 0.5f, 0.0f, 1.0f);
                // Icing is glossy: a bright band towards the upper left.
                const float gloss = std::pow(std::max(0.0f, std::cos(a - 2.3f)), 8.0f) *
                                    std::exp(-std::pow((ru - 1.45f) / 0.18f, 2.0f));
                glm::vec3 ic = icing * (0.82f + 0.25f * crest) + glm::vec3(0.45f * gloss);
                // A darker rim where the icing lies thin.
                ic *= 1.0f - 0.25f * std::exp(-inside / (0.04f * pixelsPerUnit));
                // The rim darkening is 25% at the icing's edge and fades over a distance scale of
                // 0.04 units, about 1.6 pixels at 40 pixels per unit.
                c = glm::mix(c, ic, cover);
            }
            // The alpha gives one-pixel soft edges on both the outer and the inner circle.
            float alpha = std::clamp(outer - r + 0.5f, 0.0f, 1.0f) * std::clamp(r - inner + 0.5f, 0.0f, 1.0f);
            // Background mode paints every pixel of the box opaque so the texture has no holes,
            // and puts plain dough beyond the torus.
            if (background) alpha = 1.0f;
            if (!background && alpha <= 0) continue;
            if (background && (r > outer || r < inner)) {
                // Outside the torus nothing of the texture is seen; keep dough.
                c = dough(float(x), float(y), pixelsPerUnit);
            }
            canvas.blend(x, y, c, alpha);
        }
    Rng rng(seed);
    for (int k = 0; k < sprinkles; ++k) {
        const float a = float(rng.range(0, 2 * kPi));
        // Each sprinkle stays at least 0.1 units inside both icing edges at its own angle.
        const float lo = icingInner(a) + 0.1f, hi = icingOuter(a) - 0.1f;
        const float ru = float(rng.range(lo, hi));
        const glm::vec2 p(cx + ru * std::cos(a) * pixelsPerUnit, cy - ru * std::sin(a) * pixelsPerUnit);
        const float turn = float(rng.range(0, kPi));
        const float half = float(rng.range(0.045, 0.075)) * pixelsPerUnit;
        const glm::vec2 d(std::cos(turn) * half, std::sin(turn) * half);
        const float width = 0.017f * pixelsPerUnit;
        const glm::vec3 colour = kSprinkleColours[rng.below(7)];
        // Each sprinkle takes three strokes: a translucent dark copy offset by (1.5, 2) pixels as
        // a shadow, the sprinkle itself, and a thinner, lighter stroke nudged up and left as a
        // highlight.
        canvas.fillCapsule(p - d + glm::vec2(1.5f, 2.0f), p + d + glm::vec2(1.5f, 2.0f), width, glm::vec3(0.25f, 0.1f, 0.15f), 0.35f);
        canvas.fillCapsule(p - d, p + d, width, colour);
        canvas.fillCapsule(p - d * 0.6f + glm::vec2(-0.3f, -0.6f) * width, p + d * 0.2f + glm::vec2(-0.3f, -0.6f) * width,
                           width * 0.35f, glm::min(colour + glm::vec3(0.3f), glm::vec3(1)), 0.6f);
    }
}

void verticalGradient(Canvas& canvas, const glm::vec3& top, const glm::vec3& bottom) {
    const float h = float(canvas.getHeight());
    // The blend uses pixel centres, so the top row is already 0.5/h of the way towards the bottom
    // colour.
    canvas.shade([&](float, float y, const glm::vec3&) { return glm::mix(top, bottom, y / h); });
}

// Darkens the corners a little, to pull the eye to the middle.
void vignette(Canvas& canvas, float strength) {
    const float half = float(canvas.getWidth()) * 0.5f;
    canvas.shade([&](float x, float y, const glm::vec3& c) {
        // Half the width serves for both axes, so the distances assume a square canvas. Dividing
        // by 1.42·half puts the corners at d ≈ 0.996, so darkening there is close to strength.
        const float d = std::hypot(x - half, y - half) / (half * 1.42f);
        return c * (1.0f - strength * d * d);
    });
}

// Text centred on x = 512 with its middle line at cy, with an outline and a
// soft drop shadow.
void centredText(Canvas& canvas, const TextRenderer& font, const std::string& text, float pixelHeight, float cy,
                 const glm::vec3& colour, const glm::vec3& outline, float outlineWidth, float spacing = 0.0f) {
    const Mask mask = font.render(text, pixelHeight, spacing);
    const int x = (canvas.getWidth() - mask.width) / 2;
    // x centres the mask across the canvas width, and y places the mask's middle at cy.
    const int y = int(cy) - mask.height / 2;
    if (outlineWidth > 0) {
        const Mask thick = mask.grown(outlineWidth);
        // grown adds ceil(outlineWidth)+2 on each side, and border undoes that so the outline
        // lines up with the text. For example, outline 12 gives a border of 14, and blur 12 adds a
        // further 36 through sb.
        const int border = (thick.width - mask.width) / 2;
        const int blur = std::max(2, int(outlineWidth));
        const Mask shadow = thick.blurred(blur);
        const int sb = (shadow.width - thick.width) / 2;
        // The stamping order is shadow, then outline, then text, so the text ends up on top. The
        // shadow is shifted right by 0.6·outline and down by a full outline.
        canvas.stamp(shadow, x - border - sb + int(outlineWidth * 0.6f), y - border - sb + int(outlineWidth),
                     glm::vec3(0.02f, 0.0f, 0.05f), 0.55f);
        canvas.stamp(thick, x - border, y - border, outline);
    }
    canvas.stamp(mask, x, y, colour);
}

void button(Canvas& canvas, const TextRenderer& font, const std::string& text, float cy, const glm::vec3& fill,
            const glm::vec3& ink) {
    const float pixelHeight = 64;
    const Mask mask = font.render(text, pixelHeight);
    const float w = float(mask.width) + 90, h = 104;
    const float x0 = 512 - w / 2, y0 = cy - h / 2;
    const Mask box = [&] {
        Mask m;
        m.width = int(w) + 2;
        m.height = int(h) + 2;
        // A solid mask two pixels larger than the button, used only to blur into a soft shadow.
        m.coverage.assign(std::size_t(m.width) * std::size_t(m.height), 1.0f);
        return m;
    }();
    const Mask shadow = box.blurred(8);
    const int sb = (shadow.width - box.width) / 2;
    canvas.stamp(shadow, int(x0) - sb + 4, int(y0) - sb + 10, glm::vec3(0.02f, 0, 0.05f), 0.5f);
    // A white rim 5 pixels wider than the button goes first, then the fill, then a translucent
    // highlight over the upper 45%.
    canvas.fillRoundedRect(x0 - 5, y0 - 5, x0 + w + 5, y0 + h + 5, h / 2 + 5, glm::vec3(1));
    canvas.fillRoundedRect(x0, y0, x0 + w, y0 + h, h / 2, fill);
    canvas.fillRoundedRect(x0 + 10, y0 + 6, x0 + w - 10, y0 + h * 0.45f, h * 0.3f, glm::vec3(1), 0.18f);
    // The label is centred on 512 and sits 2 pixels below cy.
    canvas.stamp(mask, int(512 - float(mask.width) / 2), int(cy) - mask.height / 2 + 2, ink);
}

void stars(Canvas& canvas, std::uint64_t seed, int count, float maxY) {
    Rng rng(seed);
    for (int k = 0; k < count; ++k) {
        const float x = float(rng.range(0, 1024)), y = float(rng.range(0, maxY));
        const float r = float(rng.range(0.8, 2.4));
        const float a = float(rng.range(0.35, 0.95));
        // A faint halo three times the star's radius, at 12% of its alpha, goes down before the
        // bright core.
        canvas.fillCircle(x, y, r * 3, glm::vec3(1), a * 0.12f);
        canvas.fillCircle(x, y, r, glm::vec3(1), a);
    }
}

} // namespace

std::string startSplashImage(const TextRenderer& font) {
    Canvas canvas(kImageSize, kImageSize);
    verticalGradient(canvas, rgb(0x1B0B3A), rgb(0x8A2D6E));
    stars(canvas, 101, 140, 700);
    // Donuts tumbling round the edges.
    struct Placed { float x, y, scale; int icing; };
    const Placed donuts[] = {{84, 92, 32, 0xF26DAA}, {930, 96, 30, 0x8F5A3A}, {70, 610, 30, 0xFFF1E6},
                             {955, 700, 42, 0x73D2F2}, {200, 930, 38, 0xFFD34D}, {840, 930, 40, 0xF26DAA}};
    // The seed rises by one per donut so each gets its own sprinkles. The sprinkle count scales
    // with size, so scale 32 gives 70.
    std::uint64_t seed = 7;
    for (const auto& d : donuts)
        drawDonut(canvas, d.x, d.y, d.scale, rgb(d.icing), seed++, int(d.scale * 2.2f), false);
    vignette(canvas, 0.35f);

    centredText(canvas, font, "RK17", 300, 270, rgb(0xFFD23F), rgb(0x2A0E4A), 12, 6);
    centredText(canvas, font, "Reach the monster.", 50, 470, glm::vec3(1), rgb(0x2A0E4A), 4);
    centredText(canvas, font, "Dodge what it throws at you.", 50, 535, glm::vec3(1), rgb(0x2A0E4A), 4);
    centredText(canvas, font, "W A S D  steer    Space  push out", 36, 640, rgb(0xFFE7F3), rgb(0x2A0E4A), 3);
    button(canvas, font, "Press Enter", 790, rgb(0xFF4F9A), glm::vec3(1));
    return canvas.toPng();
}

std::string endSplashImage(const TextRenderer& font, bool won) {
    Canvas canvas(kImageSize, kImageSize);
    if (won) {
        verticalGradient(canvas, rgb(0x0E5E6F), rgb(0xF2C14E));
        // Confetti.
        Rng rng(202);
        for (int k = 0; k < 260; ++k) {
            // One draw a statement: the order of a call's arguments is up to the compiler.
            const float y = float(rng.range(0, 1024));
            const float x = float(rng.range(0, 1024));
            const glm::vec2 p(x, y);
            const float turn = float(rng.range(0, kPi));
            const glm::vec2 d(std::cos(turn) * 9.0f, std::sin(turn) * 9.0f);
            canvas.fillCapsule(p - d, p + d, 4.0f, kSprinkleColours[rng.below(7)], 0.85f);
        }
        vignette(canvas, 0.3f);
        centredText(canvas, font, "YOU WON!", 190, 300, rgb(0xFFF3B0), rgb(0x083B46), 11, 4);
        centredText(canvas, font, "You reached the monster.", 52, 500, glm::vec3(1), rgb(0x083B46), 4);
        button(canvas, font, "Press Enter to play again", 740, rgb(0x17A398), glm::vec3(1));
    } else {
        verticalGradient(canvas, rgb(0x14040A), rgb(0x7A1022));
        // Embers rising.
        Rng rng(303);
        for (int k = 0; k < 160; ++k) {
            // Embers start no higher than y = 250, which keeps them below the top of the screen.
            const float x = float(rng.range(0, 1024)), y = float(rng.range(250, 1024));
            const float r = float(rng.range(1.5, 4.5));
            const glm::vec3 c = glm::mix(rgb(0xFF6A2B), rgb(0xFFD27A), float(rng.uniform()));
            canvas.fillCircle(x, y, r * 4, c, 0.08f);
            canvas.fillCircle(x, y, r, c, 0.9f);
        }
        drawDonut(canvas, 150, 880, 40, rgb(0x5A5A66), 9, 40, false);
        drawDonut(canvas, 890, 860, 34, rgb(0x5A5A66), 10, 30, false);
        vignette(canvas, 0.45f);
        centredText(canvas, font, "YOU LOST", 190, 300, rgb(0xFF5A5A), rgb(0x1A0206), 11, 4);
        centredText(canvas, font, "The fourth hit got you.", 52, 500, glm::vec3(1), rgb(0x1A0206), 4);
        button(canvas, font, "Press Enter to play again", 740, rgb(0xC8283E), glm::vec3(1));
    }
    return canvas.toPng();
}

std::string donutTopImage() {
    Canvas canvas(kImageSize, kImageSize);
    // The same projection as the donut meshes: the image spans 2.04 times
    // the torus' outer radius.
    const float pixelsPerUnit = float(kImageSize) / (2 * kDonutRadius * 1.02f);
    // With background set, the whole square is filled, carrying 420 sprinkles.
    drawDonut(canvas, 512, 512, pixelsPerUnit, rgb(0xF26DAA), 42, 420, true);
    return canvas.toPng();
}

std::string donutBottomImage() {
    Canvas canvas(kImageSize, kImageSize);
    const float pixelsPerUnit = float(kImageSize) / (2 * kDonutRadius * 1.02f);
    canvas.shade([&](float x, float y, const glm::vec3&) {
        const float r = std::hypot(x - 512, y - 512) / pixelsPerUnit;
        glm::vec3 c = dough(x, y, pixelsPerUnit);
        // The pale band where the donut floated while it fried, round its
        // outer and inner sides.
        const float band = std::exp(-std::pow((r - 1.92f) / 0.07f, 2.0f)) + std::exp(-std::pow((r - 0.86f) / 0.06f, 2.0f));
        c = glm::mix(c, rgb(0xEFD29A), std::min(1.0f, band) * 0.85f);
        // Browner underneath, where it lay in the oil longest.
        const float across = (r - 1.4f) / 0.6f;
        // The brightness factor is 1 at the ring's centre and falls to 0.85 at and beyond the
        // tube's edges.
        c *= 0.85f + 0.15f * (1 - std::min(1.0f, across * across));
        return c;
    });
    return canvas.toPng();
}

} // namespace assetgen
