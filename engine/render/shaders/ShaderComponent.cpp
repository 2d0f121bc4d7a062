/*
 * Keeps the owner pointer and passes dirtiness on to it, so both send their uniforms again at the
 * next draw.
 */
#include "ShaderComponent.h"

#include "BaseComponentShader.h"

ShaderComponent::ShaderComponent(BaseComponentShader* owner) : owner(owner) {}

ShaderComponent::~ShaderComponent() {}

void ShaderComponent::makeDirty() {
    if (owner != nullptr) {
        owner->makeDirty();
    }
    dirty = true;
}
