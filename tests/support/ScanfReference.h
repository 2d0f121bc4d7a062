#pragma once

// What MeshLineReader stands in for, written the plain way: sscanf with the
// loader's formats and the single-digit regex that decided the corner form.
// Shared by the reader's tests and the loader's fuzz target.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>

#include "MeshLineReader.h"

namespace scanf_reference {

// Floats compared as bit patterns: a NaN's sign and payload and the sign of a zero count.
inline uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// sscanf with the form's format, into the slots MeshLineReader uses.
inline int scanFace(const char* line, MeshLineReader::Corners form, int* n) {
    const char* format = MeshLineReader::faceFormat(form);
    switch (form) {
        case MeshLineReader::positionOnly:
            return std::sscanf(line, format, &n[0], &n[3], &n[6]);
        case MeshLineReader::withTexture:
            return std::sscanf(line, format, &n[0], &n[1], &n[3], &n[4], &n[6], &n[7]);
        case MeshLineReader::withNormal:
            return std::sscanf(line, format, &n[0], &n[2], &n[3], &n[5], &n[6], &n[8]);
        default:
            return std::sscanf(line, format, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8]);
    }
}

// The corner form as the regex decides it from a face line.
inline MeshLineReader::Corners cornersByPattern(const char* line, size_t length) {
    static const std::regex pattern(R"((\d{1})[/]?(\d?)[/]?(\d?)[\s]{1})", std::regex::ECMAScript);
    std::cmatch match;
    bool texture = false;
    bool normal = false;
    if (std::regex_search(line, line + length, match, pattern)) {
        texture = match[2].length() > 0;
        normal = match[3].length() > 0;
    }
    if (texture) {
        return normal ? MeshLineReader::withTextureAndNormal : MeshLineReader::withTexture;
    }
    return normal ? MeshLineReader::withNormal : MeshLineReader::positionOnly;
}

}  // namespace scanf_reference
