/*
 * Drives a quad mesh entity from sprite-sheet animations. Each update advances the current
 * animation, copies its current frame rectangle into the quad's texture coordinates and hands its
 * sheet to the mesh. Load and unload forward to every animation in the map once per state change,
 * then to the mesh entity.
 */
#include "Sprite.h"

#include <stdexcept>

#include "Shader.h"
#include "SpriteMesh.h"
#include "SpriteSheetAnimation.h"

namespace {

const char* const badSubscript = "invalid vector<T> subscript";

// Bounds-checked element access: an index past the end throws std::out_of_range instead of reading
// outside the vector.
template <typename T>
T& checkedAt(std::vector<T>& v, size_t i) {
    if (i >= v.size()) {
        throw std::out_of_range(badSubscript);
    }
    return v[i];
}

}  // namespace

Sprite::Sprite(Transform* transform) : MeshEntity(new SpriteMesh(), transform, nullptr) {}

Sprite::~Sprite() { animations.clear(); }

void Sprite::update(Step* step) {
    Entity::update(step);
    // Without an animation, or while paused, the quad keeps its last UVs and texture.
    if (currentAnimation == nullptr || !playAnimation) {
        return;
    }
    currentAnimation->update(step);
    mesh->dirty = true;
    // A currentFrame outside frames throws here, after the animation's update has run.
    setUvs(checkedAt(currentAnimation->frames, currentAnimation->currentFrame));
    static_cast<SpriteMesh*>(mesh)->animatedTexture = currentAnimation->texture;
}

// Corners go to vertices 0 to 3 in this order; rect {0, 0, 0.5, 0.5} gives (0, 0.5), (0.5, 0.5),
// (0.5, 0), (0, 0). Fewer than four vertices throws.
void Sprite::setUvs(kel::Rectangle r) {
    const float uvs[4][2] = {
        {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    for (size_t i = 0; i < 4; ++i) {
        Vertex& v = checkedAt(mesh->vertices, i);
        v.u = uvs[i][0];
        v.v = uvs[i][1];
    }
}

void Sprite::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
    MeshEntity::render(matrixStack, renderOptions);
}

void Sprite::load() {
    // Animations are loaded only on the unloaded-to-loaded change, so repeated loads do not load
    // them again.
    if (!loaded) {
        for (auto& entry : animations) {
            entry.second->load();
        }
    }
    loadMeshAndShader();
    Entity::load();
}

void Sprite::unload() {
    if (loaded) {
        for (auto& entry : animations) {
            entry.second->unload();
        }
    }
    MeshEntity::unload();
}
