#include "MeshLineReader.h"

#include <cctype>
#include <cfenv>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

const size_t lineLimit = 8191;

// What isspace takes in the "C" locale; '\n' ends the line, so it is no blank here.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

inline bool endsLine(char c) {
    return c == '\0' || c == '\n';
}

inline bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

inline const char* skipBlanks(const char* p) {
    while (isBlank(*p)) {
        ++p;
    }
    return p;
}

// "%*s": the blanks before the first word, and the word.
inline const char* skipWord(const char* p) {
    p = skipBlanks(p);
    while (!endsLine(*p) && !isBlank(*p)) {
        ++p;
    }
    return p;
}

// A "%f" field (its blanks already skipped) that is plain decimal, with an
// optional sign, fraction and exponent, and that a blank or the line's end
// follows: glibc's scanf takes exactly those characters to strtof, and
// from_chars rounds as exactly as strtof does. Anything else, such as "1e"
// (which scanf reads as 1, eating the "e") or a value out of float range
// (which from_chars will not give), returns nullptr for sscanf to read.
inline const char* readPlainFloat(const char* p, float* value) {
    // One sign at most; from_chars takes no '+', which changes nothing in strtof.
    const char* start = p;
    if (*p == '+') {
        start = ++p;
    } else if (*p == '-') {
        ++p;
    }
    const char* digits = p;
    while (isDigit(*p)) {
        ++p;
    }
    bool anyDigit = p != digits;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (isDigit(*p)) {
            ++p;
        }
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit) {
        return nullptr;
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') {
            ++p;
        }
        if (!isDigit(*p)) {
            return nullptr;
        }
        while (isDigit(*p)) {
            ++p;
        }
    }
    if (!endsLine(*p) && !isBlank(*p)) {
        return nullptr;
    }
    float read;
    std::from_chars_result result = std::from_chars(start, p, read, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != p) {
        return nullptr;
    }
    *value = read;
    return p;
}

// A "%d" field (its blanks already skipped) as glibc reads it: an optional
// sign and at least one digit, taken by strtol, which saturates at the ends of
// long, and the long then cut to int, keeping its low 32 bits.
inline const char* readInt(const char* p, int* value) {
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (!isDigit(*p)) {
        return nullptr;
    }
    // Eighteen digits cannot pass the range of long.
    const char* digits = p;
    unsigned long magnitude = 0;
    while (isDigit(*p) && p - digits < 18) {
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    bool saturated = false;
    for (; isDigit(*p); ++p) {
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (saturated) {
        magnitude = limit;
    }
    long number = negative ? static_cast<long>(0 - magnitude) : static_cast<long>(magnitude);
    *value = static_cast<int>(number);
    return p;
}

// sscanf wants the line on its own: a copy without its end and a final '\r'.
struct LineCopy {
    char text[lineLimit + 1];

    explicit LineCopy(const char* line) {
        size_t length = 0;
        while (length < lineLimit && !endsLine(line[length])) {
            ++length;
        }
        if (length > 0 && line[length - 1] == '\r') {
            --length;
        }
        std::memcpy(text, line, length);
        text[length] = '\0';
    }
};

// Where each number of a corner goes, and the slashes before it.
struct FaceShape {
    int numbers;
    int slot[3];
    const char* before[3];
};

const FaceShape shapes[] = {
    {1, {0}, {""}},
    {2, {0, 1}, {"", "/"}},
    {2, {0, 2}, {"", "//"}},
    {3, {0, 1, 2}, {"", "/", "/"}},
};

// Blanks and digits as "C" has them, and '.' between a number's whole and
// fractional part; "de_DE" for one reads "1,5" where "C" stops at the comma.
// strtof also rounds as the thread's rounding mode says, from_chars to nearest.
bool readsAsC() {
    if (std::fegetround() != FE_TONEAREST) {
        return false;
    }
    const char* point = std::localeconv()->decimal_point;
    if (point == nullptr || std::strcmp(point, ".") != 0) {
        return false;
    }
    for (int c = 0; c < 256; ++c) {
        bool blank = c == '\n' || isBlank(static_cast<char>(c));
        if ((std::isspace(c) != 0) != blank || (std::isdigit(c) != 0) != isDigit(static_cast<char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace

MeshLineReader::MeshLineReader() : plain(readsAsC()) {}

void MeshLineReader::readFloats(const char* line, float* values, int count) const {
    if (plain) {
        const char* p = skipWord(line);
        int read = 0;
        for (; read < count; ++read) {
            p = skipBlanks(p);
            if (endsLine(*p)) {
                return;
            }
            p = readPlainFloat(p, &values[read]);
            if (p == nullptr) {
                break;
            }
        }
        if (read == count) {
            return;
        }
    }
    // The fields read so far read the same again.
    LineCopy copy(line);
    if (count == 3) {
        std::sscanf(copy.text, "%*s %f %f %f", &values[0], &values[1], &values[2]);
    } else {
        std::sscanf(copy.text, "%*s %f %f", &values[0], &values[1]);
    }
}

int MeshLineReader::readFace(const char* line, Corners form, int numbers[9]) const {
    const FaceShape& shape = shapes[form];
    if (!plain) {
        int* at[9];
        int n = 0;
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < shape.numbers; ++k) {
                at[n++] = &numbers[c * 3 + shape.slot[k]];
            }
        }
        LineCopy copy(line);
        switch (form) {
            case positionOnly:
                return std::sscanf(copy.text, faceFormat(form), at[0], at[1], at[2]);
            case withTexture:
            case withNormal:
                return std::sscanf(copy.text, faceFormat(form), at[0], at[1], at[2], at[3], at[4], at[5]);
            default:
                return std::sscanf(copy.text, faceFormat(form), at[0], at[1], at[2], at[3], at[4], at[5], at[6],
                                   at[7], at[8]);
        }
    }
    const char* p = skipWord(line);
    int read = 0;
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < shape.numbers; ++k) {
            // A slash must be the very next character, and the line's end is
            // no slash; blanks before a number are skipped, as between corners.
            for (const char* slash = shape.before[k]; *slash != '\0'; ++slash, ++p) {
                if (*p != '/') {
                    return read;
                }
            }
            p = skipBlanks(p);
            if (endsLine(*p)) {
                return read == 0 ? EOF : read;
            }
            p = readInt(p, &numbers[c * 3 + shape.slot[k]]);
            if (p == nullptr) {
                return read;
            }
            ++read;
        }
    }
    return read;
}

MeshLineReader::Corners MeshLineReader::decideCorners(const char* line, size_t length) {
    const char* end = line + length;
    auto isSpace = [&](const char* p) { return p < end && (*p == '\n' || isBlank(*p)); };
    for (const char* at = line; at < end; ++at) {
        if (!isDigit(*at)) {
            continue;
        }
        // The four optional parts, each taken before it is left out, the
        // first part's choice the last given up: bit 3 leaves out the first
        // slash, bit 2 the second digit, bit 1 the second slash, bit 0 the third digit.
        for (int leaveOut = 0; leaveOut < 16; ++leaveOut) {
            const char* p = at + 1;
            bool texture = false;
            bool normal = false;
            bool fits = true;
            for (int part = 3; part >= 0 && fits; --part) {
                if (leaveOut & (1 << part)) {
                    continue;
                }
                bool slash = part == 3 || part == 1;
                fits = p < end && (slash ? *p == '/' : isDigit(*p));
                if (fits) {
                    ++p;
                    texture = texture || part == 2;
                    normal = normal || part == 0;
                }
            }
            if (fits && isSpace(p)) {
                if (texture) {
                    return normal ? withTextureAndNormal : withTexture;
                }
                return normal ? withNormal : positionOnly;
            }
        }
    }
    return positionOnly;
}

const char* MeshLineReader::faceFormat(Corners form) {
    static const char* const formats[] = {"%*s %d %d %d", "%*s %d/%d %d/%d %d/%d", "%*s %d//%d %d//%d %d//%d",
                                          "%*s %d/%d/%d %d/%d/%d %d/%d/%d"};
    return formats[form];
}

int MeshLineReader::numbersPerFace(Corners form) {
    return shapes[form].numbers * 3;
}
