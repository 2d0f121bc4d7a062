#pragma once

#include <map>
#include <string>

#include "MeshEntity.h"
#include "Rectangle.h"

class SpriteSheetAnimation;

// A mesh entity with its own quad that can show sprite-sheet animations.
class Sprite : public MeshEntity {
public:
    std::map<std::string, SpriteSheetAnimation*> animations;  // not owned
    SpriteSheetAnimation* currentAnimation = nullptr;         // not owned
    bool playAnimation = true;

    explicit Sprite(Transform* transform);
    ~Sprite() override;

    void update(Step* step) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;

    // Texture coordinates of the first four vertices from the rectangle's corners.
    void setUvs(kel::Rectangle rect);
};
