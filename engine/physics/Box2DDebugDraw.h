#pragma once

#include <box2d/box2d.h>

#include "Entity.h"

class BaseComponentShader;
class Box2DWorld;
class MatrixStack;
class RenderOptions;
class Sprite;

// Draws a Box2D world's debug geometry with four line sprites. Box2D calls
// the draw operations from inside render, each of which places one sprite
// and draws it at once.
class Box2DDebugDraw : public b2Draw, public Entity {
public:
    bool drawing = false;
    // Shared by the four sprites; owned here, so it never releases itself.
    BaseComponentShader* shader = nullptr;
    Sprite* segmentSprite = nullptr;    // a unit segment along x
    Sprite* transformSprite = nullptr;  // a red x and a green y axis
    Sprite* circleSprite = nullptr;     // a unit circle
    Sprite* polygonSprite = nullptr;    // a unit square
    Box2DWorld* world;
    // Set only while render runs Box2D's debug drawing.
    MatrixStack* currentMatrixStack = nullptr;
    RenderOptions* currentRenderOptions = nullptr;

    // Needs a GL context: builds its shader and uploads its sprites.
    explicit Box2DDebugDraw(Box2DWorld* world);
    ~Box2DDebugDraw() override;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;
};
