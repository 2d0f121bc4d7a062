/*
 * Implements Box2D's debug-draw callbacks by reusing four unit line meshes. Each Draw call
 * rewrites one sprite's Transform so the unit shape lands on the Box2D shape, then renders that
 * sprite at once with the matrix stack and options captured by render. The constructor builds the
 * meshes and one shared texture-component shader; load and unload pass through to the sprites. The
 * colour Box2D passes is not used; each shape keeps the vertex colours set at construction.
 */
#include "Box2DDebugDraw.h"

#include <cmath>

#include <GL/glew.h>

#include "BaseComponentShader.h"
#include "Box2DWorld.h"
#include "MeshInterface.h"
#include "ShaderComponentTexture.h"
#include "Sprite.h"
#include "Transform.h"

namespace {

void pushLineVertex(MeshInterface* mesh, float x, float y, float r, float g, float b, float a) {
    // Every line vertex sits at z 0.0001, with zero normal and texture coordinates, and carries
    // its own colour.
    Vertex v(x, y, 0.0001f);
    v.red = r;
    v.green = g;
    v.blue = b;
    v.alpha = a;
    v.nx = v.ny = v.nz = 0;
    v.u = v.v = 0;
    mesh->pushVert(v);
}

void clearMesh(MeshInterface* mesh) {
    // Emptied first, so only the vertices pushed afterwards make up the shape.
    mesh->vertices.clear();
    mesh->indices.clear();
}

// The turn about z by a radians, on an identity orientation.
void orient(Transform* t, double a) {
    // The orientation is reset because rotate composes with the current one; 57.29578 turns
    // radians into the degrees rotate expects.
    t->orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t->rotate(static_cast<float>(a) * 57.29578f, 0, 0, 1, OBJECT);
}

void markAllDirty(Transform* t) {
    // The vectors and orientation were written directly, so every cached matrix must be marked
    // stale.
    t->translationDirty = true;
    t->scaleDirty = true;
    t->orientationDirty = true;
    t->modelDirty = true;
}

}  // namespace

Box2DDebugDraw::Box2DDebugDraw(Box2DWorld* world) {
    transform = new Transform();
    shader = new BaseComponentShader(false);
    segmentSprite = new Sprite(new Transform());
    transformSprite = new Sprite(new Transform());
    circleSprite = new Sprite(new Transform());
    polygonSprite = new Sprite(new Transform());
    this->world = world;

    // The shader gets its one texture component and is compiled before any sprite is given it.
    shader->components.push_back(new ShaderComponentTexture(shader));
    shader->compileShader();

    MeshInterface* m = segmentSprite->mesh;
    clearMesh(m);
    m->polygonalDrawMode = GL_LINES;
    // A blue segment from (0, 0) to (1, 0); rotation and scale by length map it onto any segment.
    pushLineVertex(m, 0, 0, 0, 0, 1, 1);
    pushLineVertex(m, 1, 0, 0, 0, 1, 1);

    // The channels above 1 are clamped by GL: plain red and green.
    m = transformSprite->mesh;
    clearMesh(m);
    m->polygonalDrawMode = GL_LINES;
    pushLineVertex(m, 0, 0, 255, 0, 0, 1);
    pushLineVertex(m, 1, 0, 255, 0, 0, 1);
    pushLineVertex(m, 0, 0, 0, 255, 0, 1);
    pushLineVertex(m, 0, 1, 0, 255, 0, 1);

    // 16 points; the last falls back onto the first.
    m = circleSprite->mesh;
    clearMesh(m);
    m->polygonalDrawMode = GL_LINE_LOOP;
    for (int i = 0; i <= 15; ++i) {
        float a = static_cast<float>(i) / 15.0f * 2.0f * 3.14159f;
        pushLineVertex(m, std::cos(a), std::sin(a), 0, 1, 1, 1);
    }

    m = polygonSprite->mesh;
    clearMesh(m);
    m->polygonalDrawMode = GL_LINE_LOOP;
    // Unit-square corners, counter-clockwise, matching the corner order Box2D uses for boxes.
    pushLineVertex(m, 0, 0, 0.8f, 0.5f, 0.6f, 1);
    pushLineVertex(m, 1, 0, 0.8f, 0.5f, 0.6f, 1);
    pushLineVertex(m, 1, 1, 0.8f, 0.5f, 0.6f, 1);
    pushLineVertex(m, 0, 1, 0.8f, 0.5f, 0.6f, 1);
    m->indices.push_back(0);

    segmentSprite->setShader(shader, true);
    transformSprite->setShader(shader, true);
    circleSprite->setShader(shader, true);
    polygonSprite->setShader(shader, true);
}

Box2DDebugDraw::~Box2DDebugDraw() {
    // The sprites go first; the shared shader is deleted after them.
    delete segmentSprite;
    segmentSprite = nullptr;
    delete transformSprite;
    transformSprite = nullptr;
    delete circleSprite;
    circleSprite = nullptr;
    delete polygonSprite;
    polygonSprite = nullptr;
    // The sprites' releases leave it alive: its auto-release is off.
    delete shader;
    shader = nullptr;
}

void Box2DDebugDraw::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    // The line width is set even when drawing is off.
    glLineWidth(2.5f);
    if (!drawing) {
        return;
    }
    // Box2D's callbacks receive no matrix stack, so render keeps them here for the length of the
    // Box2D debug-drawing call.
    currentMatrixStack = matrixStack;
    currentRenderOptions = renderOptions;
    world->world->DebugDraw();
    currentMatrixStack = nullptr;
    currentRenderOptions = nullptr;
}

void Box2DDebugDraw::load() {
    transformSprite->load();
    circleSprite->load();
    polygonSprite->load();
    segmentSprite->load();
}

void Box2DDebugDraw::unload() {
    transformSprite->unload();
    circleSprite->unload();
    polygonSprite->unload();
    segmentSprite->unload();
}

// Box2D hands boxes over counter-clockwise from a corner: P0 is the corner,
// P1 - P0 the first edge, |P3 - P0| the length of the second. Other vertex
// counts are drawn where the last four-vertex polygon left the square.
void Box2DDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    polygonSprite->mesh->polygonalDrawMode = GL_LINE_LOOP;
    if (vertexCount == 4) {
        Transform* t = polygonSprite->transform;
        t->reset();
        const b2Vec2& p0 = vertices[0];
        // Example: corners (2,1), (4,1), (4,2), (2,2) give p0 (2, 1), e1 (2, 0) and e3 (0, 1).
        // That means translation (2, 1), angle 0 and scale (2, 1): the unit square becomes the 2
        // by 1 box.
        b2Vec2 e1 = vertices[1] - p0;
        b2Vec2 e3 = vertices[3] - p0;
        t->translationVector = glm::vec3(p0.x, p0.y, 0.0001f);
        orient(t, std::atan2(static_cast<double>(e1.y), static_cast<double>(e1.x)));
        t->scaleVector = glm::vec3(std::sqrt(e1.x * e1.x + e1.y * e1.y), std::sqrt(e3.x * e3.x + e3.y * e3.y), 1.0f);
        markAllDirty(t);
    }
    polygonSprite->render(currentMatrixStack, currentRenderOptions);
}

void Box2DDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // Solid polygons are drawn as outlines, the same as plain ones.
    DrawPolygon(vertices, vertexCount, color);
}

void Box2DDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    circleSprite->mesh->polygonalDrawMode = GL_LINE_LOOP;
    Transform* t = circleSprite->transform;
    // Only translation and scale change; for example, radius 0.5 at (3, 4) makes a ring of
    // diameter 1 there.
    t->translationVector = glm::vec3(center.x, center.y, 0.0f);
    t->scaleVector = glm::vec3(radius, radius, radius);
    markAllDirty(t);
    circleSprite->render(currentMatrixStack, currentRenderOptions);
}

void Box2DDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    // Drawn as an outline; the axis is ignored.
    DrawCircle(center, radius, color);
}

void Box2DDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    Transform* t = segmentSprite->transform;
    b2Vec2 d = p2 - p1;
    // Example: p1 (0, 0) and p2 (0, 2) give length 2 and angle 90 degrees, so the unit segment
    // reaches (0, 2).
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    t->translationVector = glm::vec3(p1.x, p1.y, 0.0f);
    orient(t, std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)));
    t->scaleVector = glm::vec3(length, length, length);
    markAllDirty(t);
    segmentSprite->render(currentMatrixStack, currentRenderOptions);
}

void Box2DDebugDraw::DrawTransform(const b2Transform& xf) {
    Transform* t = transformSprite->transform;
    t->translationVector = glm::vec3(xf.p.x, xf.p.y, 0.0f);
    // A b2Rot stores a sine and cosine, and atan2(s, c) recovers the angle. The scale is never
    // changed from 1, so both axes are drawn one unit long.
    orient(t, std::atan2(static_cast<double>(xf.q.s), static_cast<double>(xf.q.c)));
    markAllDirty(t);
    transformSprite->render(currentMatrixStack, currentRenderOptions);
}

// Box2D gives the size in pixels; the view has no pixel scale, so a point
// becomes a small ring in world units, growing with the size asked for.
void Box2DDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    // Size 4 gives a ring of radius 0.1.
    DrawCircle(p, size * 0.025f, color);
}
