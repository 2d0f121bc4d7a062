#pragma once

#include <string>

#include <GL/glew.h>

#include "NodeResource.h"

class MatrixStack;
class RenderOptions;
class NodeRenderable;

// A GLSL program built from a vertex, a fragment and optionally a geometry
// stage. Compile and link failures are printed on standard output and never
// thrown: the shader stays loaded with whatever program resulted. The
// program is deleted by unload and by the destructor, in the context it was
// made in only (see GlContext).
class Shader : public NodeResource {
public:
    GLint aVertexPositionLocation = -1;
    GLint aVertexColorLocation = -1;
    GLint aVertexNormalsLocation = -1;
    GLint aVertexUVsLocation = -1;
    GLuint programId = 0;
    bool hasGeometryShader = false;
    // configureUniforms runs at the next clean.
    bool isDirty = true;
    std::string vertSource;
    std::string fragSource;
    std::string geomSource;
    // A stage of the current sources compiled; mesh entities refuse a shader without it.
    bool isCompiled = false;

    // For subclasses that supply their sources later; compiles nothing.
    explicit Shader(bool autoRelease);
    // Reads fileBase + ".vert", ".frag" (and ".geom") and compiles them.
    Shader(std::string fileBase, bool hasGeometryShader, bool autoRelease);
    // Compiles the two texts at once: a GL context must be current.
    Shader(std::string vertSource, std::string fragSource, bool autoRelease);
    // A string literal as second argument would otherwise pick the file
    // constructor through the pointer-to-bool conversion.
    Shader(std::string, const char*, bool) = delete;
    // Deletes the program as unload does.
    ~Shader() override;

    // Replace the sources and load them; on a loaded shader nothing is compiled
    // until the next unload and load.
    void loadFromSource(std::string vert, std::string frag);
    void loadFromSource(std::string vert, std::string frag, std::string geom);

    void load() override;
    void unload() override;

    // Returns the stage's name, or GLuint(-1) when it failed to compile.
    GLuint compileStage(GLenum type, const char* source, GLint length);

    // Sends this shader's uniforms for the node about to be drawn, looked up in
    // the program of renderOptions->shader.
    virtual void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node);
    // Called right before each draw: configureUniforms while dirty.
    virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node);
    virtual void makeDirty();

private:
    // The context generation programId was made in.
    unsigned programContext = 0;
};
