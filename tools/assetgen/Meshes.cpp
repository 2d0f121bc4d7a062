#include "Meshes.h"

#include <cmath>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace assetgen {

namespace {

const float kPi = 3.14159265358979f;

// A smooth curve through points (Catmull-Rom), t in [0, 1].
glm::vec2 throughPoints(const std::vector<glm::vec2>& p, float t) {
    const float x = glm::clamp(t, 0.0f, 1.0f) * float(p.size() - 1);
    const int k = glm::min(int(x), int(p.size()) - 2);
    const float f = x - float(k);
    const glm::vec2 p0 = p[std::size_t(glm::max(k - 1, 0))];
    const glm::vec2 p1 = p[std::size_t(k)];
    const glm::vec2 p2 = p[std::size_t(k + 1)];
    const glm::vec2 p3 = p[std::size_t(glm::min(k + 2, int(p.size()) - 1))];
    const float f2 = f * f, f3 = f2 * f;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f3);
}

glm::vec3 throughPoints3(const std::vector<glm::vec3>& p, float t) {
    const float x = glm::clamp(t, 0.0f, 1.0f) * float(p.size() - 1);
    const int k = glm::min(int(x), int(p.size()) - 2);
    const float f = x - float(k);
    const glm::vec3 p0 = p[std::size_t(glm::max(k - 1, 0))];
    const glm::vec3 p1 = p[std::size_t(k)];
    const glm::vec3 p2 = p[std::size_t(k + 1)];
    const glm::vec3 p3 = p[std::size_t(glm::min(k + 2, int(p.size()) - 1))];
    const float f2 = f * f, f3 = f2 * f;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * f3);
}

// A surface of revolution about z from a profile of (radius, height) points
// running from the bottom of the axis, up the outside, to its top.
void addRevolved(MeshBuilder& mesh, const std::vector<glm::vec2>& profile, int around, int along) {
    mesh.addSurface(around, along,
                    [&](float u, float v) {
                        const glm::vec2 rh = throughPoints(profile, v);
                        const float a = 2 * kPi * u;
                        return glm::vec3(rh.x * std::cos(a), rh.x * std::sin(a), rh.y);
                    },
                    parameterUv);
}

void addTorus(MeshBuilder& mesh, const glm::vec3& centre, float ring, float tube, int around, int tubeSteps) {
    mesh.addSurface(around, tubeSteps,
                    [&](float u, float v) {
                        const float a = 2 * kPi * u, b = 2 * kPi * v;
                        const float r = ring + tube * std::cos(b);
                        return centre + glm::vec3(r * std::cos(a), r * std::sin(a), tube * std::sin(b));
                    },
                    parameterUv);
}

void addTube(MeshBuilder& mesh, const std::vector<glm::vec3>& points, float r0, float r1, int around, int along) {
    mesh.addTube([&](float t) { return throughPoints3(points, t); },
                 [&](float t) { return r0 + (r1 - r0) * t; }, around, along);
}

// A sphere with its z axis turned to the given direction.
void addOriented(MeshBuilder& mesh, const glm::vec3& centre, const glm::vec3& direction, const glm::vec3& radii,
                 int around, int along) {
    const std::size_t first = mesh.mark();
    mesh.addEllipsoid(glm::vec3(0), radii, around, along);
    const glm::vec3 z = glm::normalize(direction);
    const glm::vec3 helper = std::fabs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, z));
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 m(1);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(centre, 1);
    mesh.transformFrom(first, m);
}

// An ellipsoid with its poles on the y axis, where a front-facing model
// hides them, its surface moved out by lump(around, up) times the radius.
void addBlob(MeshBuilder& mesh, const glm::vec3& centre, const glm::vec3& radii, int uSteps, int vSteps,
             const std::function<float(float, float)>& lump) {
    mesh.addSurface(uSteps, vSteps,
                    [&](float u, float v) {
                        const float a = 2 * kPi * u, b = kPi * (v - 0.5f);
                        const float c = std::cos(b);
                        const float grow = 1 + lump(a, b) * c;
                        return centre + radii * grow * glm::vec3(std::sin(a) * c, std::sin(b), std::cos(a) * c);
                    },
                    parameterUv);
}

// Moves the whole mesh so its planar bounding box is centred on the origin
// and scales it so the larger planar half-extent is radius.
void fitPlanar(MeshBuilder& mesh, float radius) {
    const glm::vec3 lo = mesh.minimum(), hi = mesh.maximum();
    const glm::vec3 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f);
    const float half = glm::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const float s = radius / half;
    mesh.transformFrom(0, glm::scale(glm::mat4(1), glm::vec3(s)) * glm::translate(glm::mat4(1), -centre));
}

// Point on an ellipsoid's front (+z) at planar (x, y).
glm::vec3 onFront(const glm::vec3& radii, float x, float y, float lift) {
    const float q = 1 - (x * x) / (radii.x * radii.x) - (y * y) / (radii.y * radii.y);
    return {x, y, radii.z * std::sqrt(glm::max(q, 0.0f)) + lift};
}

glm::vec3 frontNormal(const glm::vec3& radii, const glm::vec3& p) {
    return glm::normalize(p / (radii * radii));
}

} // namespace

MeshBuilder playerMesh() {
    MeshBuilder mesh;
    // Hull: a fat saucer, deeper below than above.
    std::vector<glm::vec2> hull;
    for (int k = 0; k <= 16; ++k) {
        const float t = -kPi / 2 + kPi * float(k) / 16.0f;
        const float c = std::cos(t), s = std::sin(t);
        const float r = 0.95f * std::pow(glm::max(c, 0.0f), 0.55f);
        const float h = (s < 0 ? 0.36f : 0.26f) * (s < 0 ? -std::pow(-s, 0.8f) : std::pow(s, 0.8f));
        hull.push_back({r, h});
    }
    hull.front().x = 0;
    hull.back().x = 0;
    addRevolved(mesh, hull, 48, 32);
    // Rim: the widest part, exactly the core's radius.
    addTorus(mesh, glm::vec3(0), 0.92f, 0.08f, 64, 12);
    // Cockpit dome.
    mesh.addEllipsoid(glm::vec3(0, 0, 0.2f), glm::vec3(0.42f, 0.42f, 0.32f), 32, 16);
    // Rails of the four pistons on the upper hull, up, right, down and left.
    auto hullTop = [](float r) {
        const float c = std::pow(glm::min(r / 0.95f, 1.0f), 1.0f / 0.55f);
        return 0.26f * std::pow(std::sqrt(glm::max(0.0f, 1 - c * c)), 0.8f);
    };
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 2 * float(k);
        const glm::vec3 d(std::cos(a), std::sin(a), 0);
        std::vector<glm::vec3> rail;
        for (int s = 0; s <= 4; ++s) {
            const float r = 0.46f + 0.38f * float(s) / 4.0f;
            rail.push_back(d * r + glm::vec3(0, 0, hullTop(r) + 0.01f));
        }
        addTube(mesh, rail, 0.055f, 0.045f, 12, 12);
    }
    // Four lamps between them.
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 4 + kPi / 2 * float(k);
        const glm::vec3 p(0.62f * std::cos(a), 0.62f * std::sin(a), 0.2f);
        addOriented(mesh, p, glm::vec3(p.x, p.y, 0.9f), glm::vec3(0.08f, 0.08f, 0.06f), 12, 8);
    }
    fitPlanar(mesh, kPlayerRadius);
    return mesh;
}

MeshBuilder playerThingMesh() {
    MeshBuilder mesh;
    mesh.addEllipsoid(glm::vec3(0), glm::vec3(0.27f, 0.27f, 0.25f), 24, 14);
    addTorus(mesh, glm::vec3(0), 0.28f, 0.05f, 32, 8);
    mesh.addEllipsoid(glm::vec3(0, 0, 0.22f), glm::vec3(0.1f, 0.1f, 0.08f), 20, 10);
    fitPlanar(mesh, kPlayerThingRadius);
    return mesh;
}

MeshBuilder donutMesh(bool top) {
    MeshBuilder mesh;
    const float ring = 1.4f, tube = 0.6f;
    // The texture is the torus seen from straight above (+z), the image's top
    // row at +y; both halves use the same projection.
    const float span = 2 * (ring + tube) * 1.02f;
    const float start = top ? 0.0f : kPi;
    mesh.addSurface(48, 10,
                    [&](float u, float v) {
                        const float a = 2 * kPi * u, b = start + kPi * v;
                        const float r = ring + tube * std::cos(b);
                        return glm::vec3(r * std::cos(a), r * std::sin(a), tube * std::sin(b));
                    },
                    [&](float, float, const glm::vec3& p) {
                        return glm::vec2(0.5f + p.x / span, 0.5f - p.y / span);
                    });
    return mesh;
}

MeshBuilder monsterMesh() {
    MeshBuilder mesh;
    // The monster is drawn turned about z only, so that its -y side points at
    // the player; its face looks out along +z, at the viewer.
    const glm::vec3 body(0.95f, 0.9f, 0.72f);
    addBlob(mesh, glm::vec3(0), body, 64, 40, [](float a, float b) {
        return 0.035f * std::sin(5 * a) * std::sin(3 * b + 0.4f) + 0.02f * std::sin(9 * a + 1.3f) * std::cos(4 * b);
    });
    // Eyes with pupils turned down, towards the player.
    for (int side = -1; side <= 1; side += 2) {
        const glm::vec3 eye = onFront(body, 0.32f * float(side), 0.22f, -0.06f);
        addOriented(mesh, eye, frontNormal(body, eye), glm::vec3(0.22f, 0.24f, 0.2f), 24, 14);
        const glm::vec3 pupil = eye + glm::vec3(-0.02f * float(side), -0.07f, 0.17f);
        addOriented(mesh, pupil, glm::vec3(0, -0.35f, 1), glm::vec3(0.09f, 0.1f, 0.05f), 14, 8);
        // An angry brow.
        addTube(mesh,
                {onFront(body, 0.1f * float(side), 0.42f, 0.03f), onFront(body, 0.33f * float(side), 0.52f, 0.05f),
                 onFront(body, 0.56f * float(side), 0.56f, 0.02f)},
                0.075f, 0.05f, 12, 10);
    }
    // Mouth: a wide frown with teeth hanging from its upper lip.
    std::vector<glm::vec3> lip;
    for (int k = 0; k <= 8; ++k) {
        const float x = -0.55f + 1.1f * float(k) / 8.0f;
        lip.push_back(onFront(body, x, -0.3f + 0.12f * (x * x) / 0.3f, 0.01f));
    }
    addTube(mesh, lip, 0.055f, 0.055f, 12, 32);
    for (int k = 0; k < 6; ++k) {
        const float x = -0.42f + 0.84f * float(k) / 5.0f;
        const glm::vec3 root = onFront(body, x, -0.31f + 0.12f * (x * x) / 0.3f, 0.0f);
        const float length = (k == 1 || k == 4) ? 0.2f : 0.12f;
        addTube(mesh, {root, root + glm::vec3(0, -length, 0.03f)}, 0.05f, 0.0f, 10, 4);
    }
    // Horns sweeping up and out; their tips are the top of the model.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        addTube(mesh,
                {glm::vec3(0.42f * s, 0.62f, 0.15f), glm::vec3(0.75f * s, 1.05f, 0.1f),
                 glm::vec3(0.85f * s, 1.5f, 0.05f), glm::vec3(0.68f * s, 1.8f, 0.0f)},
                0.2f, 0.0f, 16, 24);
    }
    // Tentacles reaching down; their tips are the bottom of the model.
    const float tentacleX[4] = {-0.6f, -0.2f, 0.2f, 0.6f};
    for (int k = 0; k < 4; ++k) {
        const float x = tentacleX[k];
        const float spread = x * 1.5f;
        const float wave = (k % 2 == 0 ? 1.0f : -1.0f) * 0.12f;
        addTube(mesh,
                {glm::vec3(x, -0.55f, 0.05f), glm::vec3(x * 1.2f + wave, -0.95f, 0.15f),
                 glm::vec3(spread - wave, -1.35f, 0.2f), glm::vec3(spread + wave, -1.8f, 0.15f)},
                0.17f, 0.0f, 14, 28);
    }
    // Stubby arms with three claws each.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const glm::vec3 hand(1.35f * s, -0.35f, 0.2f);
        addTube(mesh, {glm::vec3(0.8f * s, 0.0f, 0.0f), glm::vec3(1.1f * s, -0.1f, 0.12f), hand}, 0.16f, 0.12f, 14,
                16);
        for (int c = -1; c <= 1; ++c) {
            const glm::vec3 tip = hand + glm::vec3(0.25f * s, -0.1f + 0.14f * float(c), 0.05f);
            addTube(mesh, {hand, tip}, 0.06f, 0.0f, 8, 4);
        }
    }
    fitPlanar(mesh, kMonsterRadius);
    return mesh;
}

MeshBuilder mushroomMesh() {
    MeshBuilder mesh;
    // Built about z, then stood up on y: a side view from +z.
    const std::vector<glm::vec2> profile = {
        {0.0f, -0.6f},  {0.16f, -0.6f}, {0.2f, -0.5f},  {0.18f, -0.25f}, {0.16f, -0.05f},
        {0.3f, -0.02f}, {0.5f, 0.0f},   {0.6f, 0.06f},  {0.58f, 0.22f},  {0.45f, 0.42f},
        {0.25f, 0.56f}, {0.0f, 0.6f}};
    addRevolved(mesh, profile, 40, 48);
    // Spots on the cap.
    const glm::vec2 spots[] = {{0.0f, 0.85f}, {0.25f, 0.72f}, {0.5f, 0.78f}, {0.75f, 0.7f},
                               {0.12f, 0.92f}, {0.62f, 0.9f},  {0.38f, 0.95f}};
    for (const auto& spot : spots) {
        const float a = 2 * kPi * spot.x;
        const glm::vec2 rh = throughPoints(profile, spot.y);
        const glm::vec2 next = throughPoints(profile, spot.y + 0.01f);
        const glm::vec2 along = next - rh;
        const glm::vec2 outward(along.y, -along.x);
        const glm::vec3 dir(outward.x * std::cos(a), outward.x * std::sin(a), outward.y);
        const glm::vec3 p(rh.x * std::cos(a), rh.x * std::sin(a), rh.y);
        addOriented(mesh, p, dir, glm::vec3(0.1f, 0.1f, 0.035f), 12, 6);
    }
    // Eyes on the front of the stem (-y here, +z once stood up), looking
    // ahead, with heavy lids.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const glm::vec3 eye(0.075f * s, -0.13f, -0.27f);
        const glm::vec3 look(0.25f * s, -1, 0.1f);
        addOriented(mesh, eye, look, glm::vec3(0.07f, 0.075f, 0.06f), 14, 8);
        addOriented(mesh, eye + glm::normalize(look) * 0.055f, look, glm::vec3(0.03f, 0.03f, 0.02f), 8, 6);
        addTube(mesh, {eye + glm::vec3(-0.07f * s, -0.02f, 0.09f), eye + glm::vec3(0.07f * s, -0.03f, 0.06f)}, 0.022f,
                0.018f, 8, 4);
    }
    mesh.transformFrom(0, glm::rotate(glm::mat4(1), -kPi / 2, glm::vec3(1, 0, 0)));
    fitPlanar(mesh, kEnemyRadius);
    return mesh;
}

MeshBuilder thingGuyMesh() {
    MeshBuilder mesh;
    const glm::vec3 body(0.42f, 0.4f, 0.38f);
    addBlob(mesh, glm::vec3(0), body, 32, 20, [](float, float) { return 0.0f; });
    // One big eye.
    const glm::vec3 eye = onFront(body, 0.0f, 0.06f, -0.1f);
    addOriented(mesh, eye, glm::vec3(0, 0.1f, 1), glm::vec3(0.2f, 0.2f, 0.16f), 24, 14);
    addOriented(mesh, eye + glm::vec3(0, -0.02f, 0.14f), glm::vec3(0, 0, 1), glm::vec3(0.08f, 0.08f, 0.05f), 12, 8);
    // A small mouth.
    std::vector<glm::vec3> mouth;
    for (int k = 0; k <= 6; ++k) {
        const float x = -0.14f + 0.28f * float(k) / 6.0f;
        mouth.push_back(onFront(body, x, -0.2f - 0.5f * (0.02f - x * x), 0.0f));
    }
    addTube(mesh, mouth, 0.025f, 0.025f, 8, 16);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        // Antennae with round tips.
        addTube(mesh, {glm::vec3(0.14f * s, 0.34f, 0.0f), glm::vec3(0.24f * s, 0.46f, 0.0f), glm::vec3(0.3f * s, 0.52f, 0.0f)},
                0.03f, 0.02f, 8, 8);
        mesh.addEllipsoid(glm::vec3(0.3f * s, 0.52f, 0.0f), glm::vec3(0.08f), 12, 8);
        // Feet.
        mesh.addEllipsoid(glm::vec3(0.2f * s, -0.5f, 0.05f), glm::vec3(0.14f, 0.1f, 0.16f), 16, 10);
        // Arms.
        addTube(mesh, {glm::vec3(0.36f * s, -0.02f, 0.0f), glm::vec3(0.5f * s, -0.12f, 0.05f), glm::vec3(0.56f * s, -0.24f, 0.1f)},
                0.06f, 0.05f, 10, 8);
    }
    fitPlanar(mesh, kEnemyRadius);
    return mesh;
}

} // namespace assetgen
