#include "MeshLoader.h"

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "FileUtils.h"
#include "MeshLineReader.h"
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
    MeshLineReader::Corners corners;
    bool withTexture;
    bool withNormal;
    const char* name;
};

const CornerForm forms[] = {
    {MeshLineReader::positionOnly, false, false, "v"},
    {MeshLineReader::withTexture, true, false, "v/t"},
    {MeshLineReader::withNormal, false, true, "v//n"},
    {MeshLineReader::withTextureAndNormal, true, true, "v/t/n"},
};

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

struct LineCounts {
    size_t positions = 0;
    size_t normals = 0;
    size_t uvs = 0;
    size_t faces = 0;
};

// Lines of each kind, told by their first two characters as the reading tells them.
LineCounts countLines(const std::string& text) {
    LineCounts counts;
    const char* end = text.c_str() + text.size();
    for (const char* line = text.c_str(); line < end;) {
        if (line[0] == 'v') {
            counts.positions += line[1] == ' ';
            counts.normals += line[1] == 'n';
            counts.uvs += line[1] == 't';
        } else if (line[0] == 'f') {
            counts.faces += line[1] == ' ';
        }
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (newline == nullptr) {
            break;
        }
        line = newline + 1;
    }
    return counts;
}

void parseMesh(const std::string& text, const std::string& path, TriMesh* mesh) {
    std::vector<Triple> positions;
    std::vector<Triple> normals;
    std::vector<Pair> uvs;
    const CornerForm* form = nullptr;
    int skippedFaces = 0;

    // One cheap pass over the text saves the lists' regrowth, which copies
    // them and touches fresh memory twice over. Three vertices per face line.
    LineCounts counts = countLines(text);
    positions.reserve(counts.positions);
    normals.reserve(counts.normals);
    uvs.reserve(counts.uvs);
    mesh->vertices.reserve(counts.faces * 3);
    mesh->indices.reserve(counts.faces * 3);

    // Lines are read where they lie in the text, ended by their '\n' or by
    // the string's own '\0'. Lines longer than the buffer are cut, and reading
    // ends with them; only those are copied.
    const size_t bufferSize = 8192;
    char cutLine[bufferSize];
    const MeshLineReader reader;
    const char* data = text.c_str();
    const size_t size = text.size();
    size_t position = 0;
    int lineNumber = 0;
    while (position < size) {
        ++lineNumber;
        const char* line = data + position;
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', size - position));
        size_t length = (newline == nullptr ? data + size : newline) - line;
        position = newline == nullptr ? size : newline - data + 1;
        bool cut = length > bufferSize - 1;
        if (cut) {
            length = bufferSize - 1;
            std::memcpy(cutLine, line, length);
            cutLine[length] = '\0';
            line = cutLine;
        }

        // Neither of two characters matched can be the line's end, so the
        // line has at least those two.
        if (line[0] == 'v' && line[1] == ' ') {
            float p[3] = {1, 1, 1};
            reader.readFloats(line, p, 3);
            positions.push_back({p[0], p[1], p[2]});
        } else if (line[0] == 'v' && line[1] == 'n') {
            float n[3] = {1, 1, 1};
            reader.readFloats(line, n, 3);
            normals.push_back({n[0], n[1], n[2]});
        } else if (line[0] == 'v' && line[1] == 't') {
            float t[2] = {1, 1};
            reader.readFloats(line, t, 2);
            uvs.push_back({t[0], t[1]});
        } else if (line[0] == 'f' && line[1] == ' ') {
            if (form == nullptr) {
                // The decision sees the line as a C string would, without a final '\r'.
                const char* nul = static_cast<const char*>(std::memchr(line, '\0', length));
                size_t shown = nul == nullptr ? length : nul - line;
                if (shown > 0 && line[shown - 1] == '\r') {
                    --shown;
                }
                form = &forms[MeshLineReader::decideCorners(line, shown)];
            }
            // Corner c's numbers: position, then texture, then normal, as the form has them.
            int numbers[9];
            int read = reader.readFace(line, form->corners, numbers);
            if (read != MeshLineReader::numbersPerFace(form->corners)) {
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
    // The caller still gets its empty mesh, but a broken installation must
    // not pass unseen.
    std::string text;
    if (!tryReadFile(path, &text)) {
        std::cerr << "mesh file \"" << path << "\" could not be opened for reading" << std::endl;
        return new TriMesh();
    }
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
