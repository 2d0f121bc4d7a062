#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The file a fuzz target hands its input to the code under test through:
// in a folder of its own, written afresh for every input.
class FuzzInputFile {
public:
    explicit FuzzInputFile(const std::string& name) {
        char dir[] = "/tmp/kel-fuzz-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        path = std::string(dir) + "/" + name;
    }

    void write(const uint8_t* data, size_t size) const {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::perror(path.c_str());
            std::abort();
        }
        if (size > 0 && std::fwrite(data, 1, size, file) != size) {
            std::abort();
        }
        std::fclose(file);
    }

    std::string path;
};
