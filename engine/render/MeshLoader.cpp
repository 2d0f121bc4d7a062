#include "MeshLoader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <vector>

#include "FileUtils.h"
#include "TriMesh.h"

namespace {

struct Triple {
    float x, y, z;
};

struct Pair {
    float u, v;
};

// How the corners of every face line of a file are written.
struct CornerForm {
    bool withTexture;
    bool withNormal;
    const char* faceFormat;
    int numbersPerFace;
    const char* name;
};

const CornerForm formV{false, false, "%*s %d %d %d", 3, "v"};
const CornerForm formVT{true, false, "%*s %d/%d %d/%d %d/%d", 6, "v/t"};
const CornerForm formVN{false, true, "%*s %d//%d %d//%d %d//%d", 6, "v//n"};
const CornerForm formVTN{true, true, "%*s %d/%d/%d %d/%d/%d %d/%d/%d", 9, "v/t/n"};

// Decided from the first face line alone; the pattern reads single digits, so
// numbers of several digits may decide a form the file is not written in.
const CornerForm* decideCornerForm(const char* line, size_t length) {
    static const std::regex pattern(R"((\d{1})[/]?(\d?)[/]?(\d?)[\s]{1})", std::regex::ECMAScript);
    std::cmatch match;
    bool hasTexture = false;
    bool hasNormal = false;
    if (std::regex_search(line, line + length, match, pattern)) {
        hasTexture = match[2].length() > 0;
        hasNormal = match[3].length() > 0;
    }
    if (hasTexture && hasNormal) {
        return &formVTN;
    }
    if (hasTexture) {
        return &formVT;
    }
    if (hasNormal) {
        return &formVN;
    }
    return &formV;
}

// The entry a 1-based number refers to. The number is taken as unsigned, so 0
// and negative numbers fail along with those past the end.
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

void parseMesh(const std::string& text, const std::string& path, TriMesh* mesh) {
    std::vector<Triple> positions;
    std::vector<Triple> normals;
    std::vector<Pair> uvs;
    const CornerForm* form = nullptr;
    int skippedFaces = 0;

    // Three vertices per face line: one cheap pass saves the lists' regrowth.
    size_t faceLines = text.compare(0, 2, "f ") == 0 ? 1 : 0;
    for (size_t at = text.find("\nf "); at != std::string::npos; at = text.find("\nf ", at + 3)) {
        ++faceLines;
    }
    mesh->vertices.reserve(faceLines * 3);
    mesh->indices.reserve(faceLines * 3);

    // Lines longer than the buffer are cut, and reading ends with them.
    const size_t bufferSize = 8192;
    char line[bufferSize];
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
        position = end == std::string::npos ? text.size() : end + 1;

        length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\r') {
            line[--length] = '\0';
        }

        if (length >= 2) {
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
                if (form == nullptr) {
                    form = decideCornerForm(line, length);
                }
                // Corner c's numbers: position, then texture, then normal, as the form has them.
                int numbers[9];
                int read;
                if (form == &formV) {
                    read = std::sscanf(line, form->faceFormat, &numbers[0], &numbers[3], &numbers[6]);
                } else if (form == &formVT) {
                    read = std::sscanf(line, form->faceFormat, &numbers[0], &numbers[1], &numbers[3], &numbers[4],
                                       &numbers[6], &numbers[7]);
                } else if (form == &formVN) {
                    read = std::sscanf(line, form->faceFormat, &numbers[0], &numbers[2], &numbers[3], &numbers[5],
                                       &numbers[6], &numbers[8]);
                } else {
                    read = std::sscanf(line, form->faceFormat, &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                                       &numbers[4], &numbers[5], &numbers[6], &numbers[7], &numbers[8]);
                }
                if (read != form->numbersPerFace) {
                    if (skippedFaces == 0) {
                        std::cerr << path << ":" << lineNumber
                                  << ": face line skipped: its corner numbers do not all read as " << form->name
                                  << ", the form decided from the file's first face line" << std::endl;
                    }
                    ++skippedFaces;
                } else {
                    // Every lookup comes before any vertex is added.
                    const Triple* corner[3];
                    const Pair* uv[3] = {nullptr, nullptr, nullptr};
                    const Triple* normal[3] = {nullptr, nullptr, nullptr};
                    for (int c = 0; c < 3; ++c) {
                        corner[c] = &lookUp(positions, numbers[c * 3], "position", path, lineNumber);
                    }
                    if (form->withTexture) {
                        for (int c = 0; c < 3; ++c) {
                            uv[c] = &lookUp(uvs, numbers[c * 3 + 1], "texture coordinate", path, lineNumber);
                        }
                    }
                    if (form->withNormal) {
                        for (int c = 0; c < 3; ++c) {
                            normal[c] = &lookUp(normals, numbers[c * 3 + 2], "normal", path, lineNumber);
                        }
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
                        mesh->pushVert(vertex);
                    }
                }
            }
        }
        if (cut) {
            break;
        }
    }
    if (skippedFaces > 1) {
        std::cerr << path << ": " << skippedFaces << " face lines skipped in all" << std::endl;
    }
}

}  // namespace

TriMesh* loadMesh(const std::string& path) {
    // readFile hands back an error text in place of the content; the caller
    // still gets its empty mesh, but a broken installation must not pass unseen.
    if (!std::ifstream(path, std::ios::binary).is_open()) {
        std::cerr << "mesh file \"" << path << "\" could not be opened for reading" << std::endl;
        return new TriMesh();
    }
    std::string text = readFile(path);
    TriMesh* mesh = new TriMesh();
    try {
        parseMesh(text, path, mesh);
    } catch (const std::out_of_range&) {
        // The caller gets nothing back, so nothing may be left behind.
        delete mesh;
        throw;
    }
    return mesh;
}
