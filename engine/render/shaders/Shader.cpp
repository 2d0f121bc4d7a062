/*
 * Compiles and links GLSL programs from sources held in memory or read from files, caches the
 * locations of four vertex attributes, and sends uniforms lazily. The constructors and
 * loadFromSource store the sources and call load, which compiles each stage, links them and looks
 * up the attribute locations. unload deletes the program only while its GL context still owns it.
 * clean is the per-draw hook: it runs the virtual configureUniforms only while isDirty, a flag
 * that loadFromSource, unload and makeDirty set.
 */
#include "Shader.h"

#include <iostream>
#include <vector>

#include "FileUtils.h"
#include "GlContext.h"
#include "GLSLConstants.h"

namespace {

// Marks a stage that failed to compile, so load skips it when attaching and deleting.
const GLuint failedStage = static_cast<GLuint>(-1);

// The text of a shader's or program's info log, without its terminating NUL.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // A length of 0 means there is no log. The reported length counts the terminating NUL and
    // written does not, so a length of 12 gives 11 characters.
    if (length <= 0) {
        return "";
    }
    std::vector<GLchar> log(static_cast<size_t>(length));
    GLsizei written = 0;
    if (isProgram) {
        glGetProgramInfoLog(object, length, &written, log.data());
    } else {
        glGetShaderInfoLog(object, length, &written, log.data());
    }
    return std::string(log.data(), static_cast<size_t>(written));
}

}  // namespace

Shader::Shader(bool autoRelease) : NodeResource(autoRelease) {}

// The ".geom" file is read only when the flag asks for it.
Shader::Shader(std::string fileBase, bool hasGeometryShader, bool autoRelease) : NodeResource(autoRelease) {
    std::string vert = readFile(fileBase + ".vert");
    std::string frag = readFile(fileBase + ".frag");
    if (hasGeometryShader) {
        loadFromSource(vert, frag, readFile(fileBase + ".geom"));
    } else {
        loadFromSource(vert, frag);
    }
}

Shader::Shader(std::string vertSource, std::string fragSource, bool autoRelease) : NodeResource(autoRelease) {
    loadFromSource(vertSource, fragSource);
}

// A loaded shader would otherwise leave its program, and the compiled
// variants the driver keeps for it, behind for good.
Shader::~Shader() { Shader::unload(); }

// isCompiled is reset before load so it describes only these sources. isDirty is set after load so
// the uniforms go out at the next clean.
void Shader::loadFromSource(std::string vert, std::string frag) {
    vertSource = std::move(vert);
    fragSource = std::move(frag);
    hasGeometryShader = false;
    isCompiled = false;
    load();
    isDirty = true;
}

void Shader::loadFromSource(std::string vert, std::string frag, std::string geom) {
    vertSource = std::move(vert);
    fragSource = std::move(frag);
    geomSource = std::move(geom);
    hasGeometryShader = true;
    isCompiled = false;
    load();
    isDirty = true;
}

void Shader::load() {
    if (loaded) {
        return;
    }
    // Every slot starts as failedStage, so without a geometry stage the third slot is skipped
    // below.
    GLuint stages[3] = {failedStage, failedStage, failedStage};
    stages[0] = compileStage(GL_VERTEX_SHADER, vertSource.c_str(), static_cast<GLint>(vertSource.size()));
    stages[1] = compileStage(GL_FRAGMENT_SHADER, fragSource.c_str(), static_cast<GLint>(fragSource.size()));
    if (hasGeometryShader) {
        stages[2] = compileStage(GL_GEOMETRY_SHADER, geomSource.c_str(), static_cast<GLint>(geomSource.size()));
    }

    programId = glCreateProgram();
    // Remembered so that unload deletes the program only in the context that made it.
    programContext = GlContext::current();
    // Only stages that compiled are attached; the link status decides what happens next.
    for (GLuint stage : stages) {
        if (stage != failedStage) {
            glAttachShader(programId, stage);
        }
    }
    glLinkProgram(programId);
    GLint linked = GL_FALSE;
    glGetProgramiv(programId, GL_LINK_STATUS, &linked);

    // Once linked, the program keeps its code, so the stage objects can be detached and deleted.
    if (linked == GL_TRUE) {
        for (GLuint stage : stages) {
            if (stage != failedStage) {
                glDetachShader(programId, stage);
                glDeleteShader(stage);
            }
        }
        // glGetAttribLocation returns -1 for a name that is not an active attribute, for example
        // aVertexColor in BlurShader.
        aVertexPositionLocation = glGetAttribLocation(programId, GLSL_ATTRIBUTE_POSITION.c_str());
        aVertexColorLocation = glGetAttribLocation(programId, GLSL_ATTRIBUTE_COLOR.c_str());
        aVertexNormalsLocation = glGetAttribLocation(programId, GLSL_ATTRIBUTE_NORMALS.c_str());
        aVertexUVsLocation = glGetAttribLocation(programId, GLSL_ATTRIBUTE_UVS.c_str());
    } else {
        // The log is read first, because it cannot be read once the program is deleted.
        std::string log = infoLog(programId, true);
        glDeleteProgram(programId);
        programId = 0;
        std::cout << log << std::flush;
        for (GLuint stage : stages) {
            if (stage != failedStage) {
                glDeleteShader(stage);
            }
        }
        aVertexPositionLocation = -1;
        aVertexColorLocation = -1;
        aVertexNormalsLocation = -1;
        aVertexUVsLocation = -1;
    }
    // Set even after a failed link, so load does not retry until unload clears the flag.
    loaded = true;
}

void Shader::unload() {
    if (loaded) {
        // A program of a context that is gone went with it.
        if (GlContext::owns(programContext)) {
            glDeleteProgram(programId);
        }
        programId = 0;
        aVertexPositionLocation = -1;
        aVertexColorLocation = -1;
        aVertexNormalsLocation = -1;
        aVertexUVsLocation = -1;
        isDirty = true;
    }
    loaded = false;
}

GLuint Shader::compileStage(GLenum type, const char* source, GLint length) {
    GLuint stage = glCreateShader(type);
    glShaderSource(stage, 1, &source, &length);
    glCompileShader(stage);
    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        // Set when any stage compiles: a vertex stage that compiles followed by a fragment stage
        // that fails still leaves it true.
        isCompiled = true;
        return stage;
    }
    std::cout << "\tERROR: Shader could not be compiled." << std::endl << std::endl;
    // Prints exactly length bytes of the source that failed.
    std::cout.write(source, length);
    std::cout << std::endl << std::endl;
    std::cout << "\t" << infoLog(stage, false) << std::endl;
    glDeleteShader(stage);
    return failedStage;
}

// Sends nothing in the base class; subclasses override it.
void Shader::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {}

void Shader::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
    if (isDirty) {
        configureUniforms(matrixStack, renderOptions, node);
        // Cleared after the call, so a makeDirty made inside configureUniforms is undone.
        isDirty = false;
    }
}

void Shader::makeDirty() { isDirty = true; }
