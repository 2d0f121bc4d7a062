// Feeds arbitrary bytes to loadMesh as a file. The only exception it may throw
// is std::out_of_range (a face referring past its lists); anything else, and
// any crash, hang, leak or undefined behaviour, is a fault.
//
// Every input is also read a second way, with sscanf and the corner form's
// regex on each line copied out alone, as the loader once read it: the mesh,
// what goes to standard error and what is thrown must match bit for bit, and
// so must MeshLineReader's reading of every line in every format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzInputFile.h"
#include "Kel.h"
#include "MeshLineReader.h"
#include "MeshLoader.h"
#include "ScanfReference.h"
#include "TriMesh.h"

namespace {

FuzzInputFile* input = nullptr;
std::string inputPath;
std::stringbuf loaderErrors;

const size_t bufferSize = 8192;

[[noreturn]] void differs(const std::string& what) {
    std::fprintf(stderr, "the two readings differ: %s\n", what.c_str());
    std::abort();
}

using scanf_reference::bits;
using scanf_reference::cornersByPattern;
using scanf_reference::scanFace;

// One line both ways: `inText` as the loader hands it over (ended by '\n' or
// '\0'), `alone` copied out as a C string without a final '\r'.
void compareLine(const MeshLineReader& reader, const char* inText, const char* alone, int lineNumber) {
    auto where = [&] { return "line " + std::to_string(lineNumber) + " \"" + alone + "\""; };
    for (int count = 2; count <= 3; ++count) {
        const float preset = 1;
        float expected[3] = {preset, preset, preset};
        float got[3] = {preset, preset, preset};
        if (count == 3) {
            std::sscanf(alone, "%*s %f %f %f", &expected[0], &expected[1], &expected[2]);
        } else {
            std::sscanf(alone, "%*s %f %f", &expected[0], &expected[1]);
        }
        reader.readFloats(inText, got, count);
        for (int i = 0; i < 3; ++i) {
            if (bits(got[i]) != bits(expected[i])) {
                differs(where() + ": float " + std::to_string(i) + " of " + std::to_string(count));
            }
        }
    }
    const MeshLineReader::Corners forms[] = {MeshLineReader::positionOnly, MeshLineReader::withTexture,
                                             MeshLineReader::withNormal, MeshLineReader::withTextureAndNormal};
    for (MeshLineReader::Corners form : forms) {
        int expected[9];
        int got[9];
        for (int i = 0; i < 9; ++i) {
            expected[i] = got[i] = -12345;
        }
        int expectedRead = scanFace(alone, form, expected);
        int read = reader.readFace(inText, form, got);
        if (read != expectedRead || std::memcmp(got, expected, sizeof got) != 0) {
            differs(where() + ": face as " + MeshLineReader::faceFormat(form));
        }
    }
    size_t length = std::strlen(alone);
    if (MeshLineReader::decideCorners(alone, length) != cornersByPattern(alone, length)) {
        differs(where() + ": corner form");
    }
}

struct Reading {
    std::vector<Vertex> vertices;
    std::string errors;
    std::string thrown;
};

struct Triple {
    float x, y, z;
};

struct Pair {
    float u, v;
};

template <typename T>
const T& lookUp(const std::vector<T>& list, int number, const char* kind, const std::string& path, int lineNumber) {
    size_t index = static_cast<unsigned>(number) - 1u;
    if (index >= list.size()) {
        throw std::out_of_range(path + ":" + std::to_string(lineNumber) + ": face refers to " + kind + " " +
                                std::to_string(number) + ", but " + std::to_string(list.size()) +
                                " are defined above it");
    }
    return list[index];
}

// The file read line by line with sscanf, each line also compared on its own.
Reading readBySscanf(const std::string& text, const std::string& path) {
    static const char* const names[] = {"v", "v/t", "v//n", "v/t/n"};
    const MeshLineReader reader;
    Reading reading;
    std::ostringstream errors;
    std::vector<Triple> positions;
    std::vector<Triple> normals;
    std::vector<Pair> uvs;
    bool decided = false;
    MeshLineReader::Corners form = MeshLineReader::positionOnly;
    int skippedFaces = 0;
    bool faceError = false;
    char line[bufferSize];
    char cutLine[bufferSize];
    size_t position = 0;
    int lineNumber = 0;
    while (position < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', position);
        size_t lineEnd = end == std::string::npos ? text.size() : end;
        size_t length = lineEnd - position;
        bool cut = length > bufferSize - 1;
        if (cut) {
            length = bufferSize - 1;
        }
        std::memcpy(line, text.data() + position, length);
        line[length] = '\0';
        const char* inText = text.c_str() + position;
        if (cut) {
            std::memcpy(cutLine, line, bufferSize);
            inText = cutLine;
        }
        position = end == std::string::npos ? text.size() : end + 1;

        length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\r') {
            line[--length] = '\0';
        }
        compareLine(reader, inText, line, lineNumber);

        if (length >= 2 && !faceError) {
            if (line[0] == 'v' && line[1] == ' ') {
                Triple p{1, 1, 1};
                std::sscanf(line, "%*s %f %f %f", &p.x, &p.y, &p.z);
                positions.push_back(p);
            } else if (line[0] == 'v' && line[1] == 'n') {
                Triple n{1, 1, 1};
                std::sscanf(line, "%*s %f %f %f", &n.x, &n.y, &n.z);
                normals.push_back(n);
            } else if (line[0] == 'v' && line[1] == 't') {
                Pair t{1, 1};
                std::sscanf(line, "%*s %f %f", &t.u, &t.v);
                uvs.push_back(t);
            } else if (line[0] == 'f' && line[1] == ' ') {
                if (!decided) {
                    form = cornersByPattern(line, length);
                    decided = true;
                }
                int numbers[9];
                if (scanFace(line, form, numbers) != MeshLineReader::numbersPerFace(form)) {
                    if (skippedFaces == 0) {
                        errors << path << ":" << lineNumber
                               << ": face line skipped: its corner numbers do not all read as " << names[form]
                               << ", the form decided from the file's first face line" << std::endl;
                    }
                    ++skippedFaces;
                } else {
                    bool withTexture = form == MeshLineReader::withTexture || form == MeshLineReader::withTextureAndNormal;
                    bool withNormal = form == MeshLineReader::withNormal || form == MeshLineReader::withTextureAndNormal;
                    try {
                        const Triple* corner[3];
                        const Pair* uv[3] = {nullptr, nullptr, nullptr};
                        const Triple* normal[3] = {nullptr, nullptr, nullptr};
                        for (int c = 0; c < 3; ++c) {
                            corner[c] = &lookUp(positions, numbers[c * 3], "position", path, lineNumber);
                        }
                        for (int c = 0; c < 3 && withTexture; ++c) {
                            uv[c] = &lookUp(uvs, numbers[c * 3 + 1], "texture coordinate", path, lineNumber);
                        }
                        for (int c = 0; c < 3 && withNormal; ++c) {
                            normal[c] = &lookUp(normals, numbers[c * 3 + 2], "normal", path, lineNumber);
                        }
                        for (int c = 0; c < 3; ++c) {
                            Vertex vertex(corner[c]->x, corner[c]->y, corner[c]->z);
                            if (uv[c] != nullptr) {
                                vertex.u = uv[c]->u;
                                vertex.v = uv[c]->v;
                            }
                            if (normal[c] != nullptr) {
                                vertex.nx = normal[c]->x;
                                vertex.ny = normal[c]->y;
                                vertex.nz = normal[c]->z;
                            }
                            reading.vertices.push_back(vertex);
                        }
                    } catch (const std::out_of_range& e) {
                        // The file ends here for the loader; the lines after
                        // it are still compared one by one.
                        reading.thrown = e.what();
                        faceError = true;
                    }
                }
            }
        }
        if (cut) {
            break;
        }
    }
    if (skippedFaces > 1 && !faceError) {
        errors << path << ": " << skippedFaces << " face lines skipped in all" << std::endl;
    }
    reading.errors = errors.str();
    return reading;
}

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
    input = new FuzzInputFile("input.kel");
    inputPath = input->path;
    // Kept for the comparison; skipped-face reports would drown the fuzzer's own output.
    std::cerr.rdbuf(&loaderErrors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input->write(data, size);
    loaderErrors.str("");
    std::string thrown;
    std::vector<Vertex> vertices;
    try {
        TriMesh* mesh = loadMesh(inputPath);
        if (mesh->indices.size() != mesh->vertices.size() || mesh->vertices.size() % 3 != 0) {
            std::abort();
        }
        vertices = mesh->vertices;
        delete mesh;
    } catch (const std::out_of_range& e) {
        thrown = e.what();
    }

    Reading expected = readBySscanf(std::string(reinterpret_cast<const char*>(data), size), inputPath);
    if (thrown != expected.thrown) {
        differs("thrown \"" + thrown + "\" against \"" + expected.thrown + "\"");
    }
    // A throw leaves no mesh to compare.
    if (thrown.empty()) {
        if (vertices.size() != expected.vertices.size() ||
            (!vertices.empty() &&
             std::memcmp(vertices.data(), expected.vertices.data(), vertices.size() * sizeof(Vertex)) != 0)) {
            differs("the vertices");
        }
    }
    if (loaderErrors.str() != expected.errors) {
        differs("standard error \"" + loaderErrors.str() + "\" against \"" + expected.errors + "\"");
    }
    return 0;
}
