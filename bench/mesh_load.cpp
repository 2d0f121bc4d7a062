// Time to read a text mesh file of 100 352 triangles in v/t/n form: loadMesh
// (into a TriMesh of unshared vertices) against tinyobjloader (into its index
// lists) on the same file, best and median of several runs each.
//   xvfb-run -a -s '-screen 0 1280x720x24 -noreset' build/bench/bench_mesh_load
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <tiny_obj_loader.h>

#include "Kel.h"
#include "MeshLoader.h"
#include "TriMesh.h"

namespace {

const int gridSide = 225;  // 224 x 224 cells of two triangles each
const int runs = 7;

// A wavy grid as a modelling tool would export it: positions, texture
// coordinates and normals, then every cell as two triangles.
std::string writeGrid(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fprintf(file, "# generated grid\no grid\n");
    for (int i = 0; i < gridSide; ++i) {
        for (int j = 0; j < gridSide; ++j) {
            std::fprintf(file, "v %f %f %f\n", i * 0.1, 0.05 * ((i * 7 + j * 3) % 11), j * 0.1);
        }
    }
    for (int i = 0; i < gridSide; ++i) {
        for (int j = 0; j < gridSide; ++j) {
            std::fprintf(file, "vt %f %f\n", i / double(gridSide - 1), j / double(gridSide - 1));
        }
    }
    for (int i = 0; i < gridSide; ++i) {
        for (int j = 0; j < gridSide; ++j) {
            std::fprintf(file, "vn %f %f %f\n", 0.01 * (i % 5), 0.99, 0.01 * (j % 5));
        }
    }
    std::fprintf(file, "s off\n");
    int faces = 0;
    for (int i = 0; i + 1 < gridSide; ++i) {
        for (int j = 0; j + 1 < gridSide; ++j) {
            int a = i * gridSide + j + 1;
            int b = a + 1;
            int c = a + gridSide;
            int d = c + 1;
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b);
            std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", b, b, b, c, c, c, d, d, d);
            faces += 2;
        }
    }
    std::fclose(file);
    std::printf("file: %d faces, %d positions, texture coordinates and normals each\n", faces,
                gridSide * gridSide);
    return path;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Wall-clock best and median, and the best processor time of this thread,
// which other work on a busy machine disturbs less.
struct Timing {
    double best;
    double median;
    double cpu;
};

Timing measure(const std::function<void()>& run) {
    std::vector<double> seconds;
    double cpu = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadSeconds();
        run();
        cpu = std::min(cpu, threadSeconds() - cpuStart);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return Timing{seconds.front(), seconds[seconds.size() / 2], cpu};
}

}  // namespace

int main() {
    kel::initialize("bench");
    char dir[] = "/tmp/kel-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string path = writeGrid(std::string(dir) + "/grid.kel");

    size_t kelVertices = 0;
    Timing kel = measure([&] {
        TriMesh* mesh = loadMesh(path);
        kelVertices = mesh->vertices.size();
        delete mesh;
    });

    size_t tinyIndices = 0;
    Timing tiny = measure([&] {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, false, false)) {
            std::fprintf(stderr, "tinyobjloader: %s\n", err.c_str());
            std::exit(1);
        }
        tinyIndices = 0;
        for (const tinyobj::shape_t& shape : shapes) {
            tinyIndices += shape.mesh.indices.size();
        }
    });

    std::printf("loadMesh:       best %.1f ms, median %.1f ms, cpu %.1f ms (%zu vertices)\n", kel.best * 1e3,
                kel.median * 1e3, kel.cpu * 1e3, kelVertices);
    std::printf("tinyobjloader:  best %.1f ms, median %.1f ms, cpu %.1f ms (%zu corners)\n", tiny.best * 1e3,
                tiny.median * 1e3, tiny.cpu * 1e3, tinyIndices);
    std::printf("ratio loadMesh / tinyobjloader: best %.2f, median %.2f, cpu %.2f\n", kel.best / tiny.best,
                kel.median / tiny.median, kel.cpu / tiny.cpu);

    std::remove(path.c_str());
    rmdir(dir);
    glfwDestroyWindow(kel::window);
    glfwTerminate();
    return 0;
}
