// Feeds arbitrary bytes to loadMesh as a file. The only exception it may throw
// is std::out_of_range (a face referring past its lists); anything else, and
// any crash, hang, leak or undefined behaviour, is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "Kel.h"
#include "MeshLoader.h"
#include "TriMesh.h"

namespace {

std::string inputPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "fuzz_load_mesh needs an X display (run it under xvfb-run)\n");
        std::exit(2);
    }
    // A mesh makes GL objects as it is built. The engine's own end for uncaught
    // exceptions exits quietly; the fuzzer needs the abort to keep the input.
    std::terminate_handler fuzzerTerminate = std::get_terminate();
    kel::initialize("fuzz");
    std::set_terminate(fuzzerTerminate);
    char dir[] = "/tmp/kel-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    inputPath = std::string(dir) + "/input.kel";
    // Skipped-face reports would drown the fuzzer's own output.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (file == nullptr) {
        std::perror(inputPath.c_str());
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    try {
        TriMesh* mesh = loadMesh(inputPath);
        if (mesh->indices.size() != mesh->vertices.size() || mesh->vertices.size() % 3 != 0) {
            std::abort();
        }
        delete mesh;
    } catch (const std::out_of_range&) {
    }
    return 0;
}
