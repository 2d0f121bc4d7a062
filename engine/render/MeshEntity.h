#pragma once

#include "Box.h"
#include "Entity.h"

class MeshInterface;
class Shader;

// Draws one mesh with its own shader (or the options' override) under its
// transform, then its children. Holds one reference on the mesh and the shader.
class MeshEntity : public Entity {
public:
    MeshInterface* mesh;
    Shader* shader;

    MeshEntity(MeshInterface* mesh, Transform* transform, Shader* shader);
    ~MeshEntity() override;

    void update(Step* step) override;
    void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
    void load() override;
    void unload() override;
    void removeChildAt(int index) override;

    // Throws "shader not compiled; cannot setShader" for a shader that did not compile.
    virtual void setShader(Shader* shader, bool configureDefaultAttributes);
    // The deepest entities first, this one last.
    void setShaderOnChildren(Shader* shader);
    // The mesh's box merged with the mesh-entity children's, each in its own
    // mesh coordinates. An entity without a mesh contributes an empty box at the origin.
    kel::Box calcBoundingBox();

protected:
    // The mesh and shader work of load, done only while not loaded.
    void loadMeshAndShader();
};
