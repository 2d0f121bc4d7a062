// What a mesh draw pays for binding its vertex array every time instead of
// trusting the RenderOptions cache: the cost of glBindVertexArray with the
// array already bound, against asking GL what is bound, against nothing, and
// the same three with a draw of a small mesh after each.
//   xvfb-run -a -s '-screen 0 1280x720x24 -noreset' build/bench/bench_vao_bind
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "Kel.h"
#include "MeshFactory.h"
#include "QuadMesh.h"
#include "Shader.h"

namespace {

// The best of five rounds, so a busy machine disturbs the figures less.
double nanosecondsPerCall(int calls, const std::function<void()>& call) {
    double best = 1e18;
    for (int round = 0; round < 5; ++round) {
        glFinish();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            call();
        }
        glFinish();
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
        best = std::min(best, ns);
    }
    return best;
}

}  // namespace

int main() {
    kel::initialize("bench");
    Shader shader(std::string("#version 150\n"
                              "in vec3 aVertexPosition;\n"
                              "in vec4 aVertexColor;\n"
                              "out vec4 color;\n"
                              "void main(){ color = aVertexColor; gl_Position = vec4(aVertexPosition, 1.0); }\n"),
                  std::string("#version 150\n"
                              "in vec4 color;\n"
                              "out vec4 outColor;\n"
                              "void main(){ outColor = color; }\n"),
                  true);
    QuadMesh* mesh = makePlaneMesh();
    mesh->clean();
    mesh->configureDefaultVertexAttributes(&shader);
    GLuint vao = mesh->vaoId;
    GLsizei count = static_cast<GLsizei>(mesh->indices.size());
    // One pixel to fill: what is measured is the call, not the rasteriser.
    glViewport(0, 0, 1, 1);
    glUseProgram(shader.programId);
    glBindVertexArray(vao);

    GLint bound = 0;
    const int stateCalls = 2000000;
    double bindSame = nanosecondsPerCall(stateCalls, [&] { glBindVertexArray(vao); });
    double query = nanosecondsPerCall(stateCalls, [&] {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
        if (static_cast<GLuint>(bound) != vao) {
            glBindVertexArray(vao);
        }
    });
    double nothing = nanosecondsPerCall(stateCalls, [] {});

    // The rest of a mesh draw: program, blending, wrap mode, the draw itself.
    auto draw = [&] {
        glUseProgram(shader.programId);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glDrawRangeElements(GL_QUADS, 0, count, count, GL_UNSIGNED_INT, nullptr);
    };
    const int draws = 20000;
    // The first draws compile the program for the rasteriser: keep them out of the figures.
    for (int i = 0; i < 1000; ++i) {
        draw();
    }
    double drawBind = nanosecondsPerCall(draws, [&] {
        glBindVertexArray(vao);
        draw();
    });
    double drawQuery = nanosecondsPerCall(draws, [&] {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
        if (static_cast<GLuint>(bound) != vao) {
            glBindVertexArray(vao);
        }
        draw();
    });
    double drawOnly = nanosecondsPerCall(draws, draw);

    std::printf("per call, array already bound:  bind %.1f ns, query and compare %.1f ns, nothing %.1f ns\n", bindSame,
                query, nothing);
    std::printf("per draw of a 4-index mesh:      bind %.0f ns, query %.0f ns, cache only %.0f ns\n", drawBind,
                drawQuery, drawOnly);
    std::printf("binding on every draw adds %.1f%% to a draw\n", 100.0 * (drawBind - drawOnly) / drawOnly);
    delete mesh;
    shader.unload();
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    return 0;
}
