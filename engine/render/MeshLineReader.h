#pragma once

#include <cstddef>

// Reads the numbers of one line of a text mesh file exactly as sscanf reads
// them with the mesh loader's formats, value for value and bit for bit, but
// without sscanf's cost on the plain decimal numbers files are made of.
// Whatever is not plain (hexadecimal, inf, nan, a number running into other
// characters, a value out of float range) goes to sscanf itself.
//
// A line ends at its first '\n' or '\0', whichever comes first, and holds at
// most 8191 characters before it.
class MeshLineReader {
public:
    // How the corners of a face line are written.
    enum Corners {
        positionOnly,          // "%*s %d %d %d"
        withTexture,           // "%*s %d/%d %d/%d %d/%d"
        withNormal,            // "%*s %d//%d %d//%d %d//%d"
        withTextureAndNormal,  // "%*s %d/%d/%d %d/%d/%d %d/%d/%d"
    };

    // Takes this thread's C locale and rounding mode as they are now: the
    // quick way is taken only where they read numbers and blanks as the "C"
    // locale, rounding to nearest, does.
    MeshLineReader();

    // The numbers after the line's first word, as "%*s %f %f %f" reads them
    // for count 3 or "%*s %f %f" for count 2: the first that does not read,
    // and every one after it, keeps what values held.
    void readFloats(const char* line, float* values, int count) const;

    // A face line in the given form, returning what sscanf returns with the
    // form's format (numbersPerFace when every number read, EOF when the line
    // ends before the first). Corner c's position, texture and normal numbers
    // go to numbers[3c], [3c + 1] and [3c + 2], those the form has; the others,
    // and those not read, keep what they held.
    int readFace(const char* line, Corners form, int numbers[9]) const;

    // The form a file's faces are taken in, from its first face line (length
    // characters, without a final '\r'): the first single digit followed by
    // up to "/d/d" and a blank, taking each optional part where it can, as the
    // pattern (\d{1})[/]?(\d?)[/]?(\d?)[\s]{1} searched through the line would.
    // Numbers of several digits may so decide a form the file is not written in.
    static Corners decideCorners(const char* line, size_t length);

    static const char* faceFormat(Corners form);
    static int numbersPerFace(Corners form);

private:
    bool plain;
};
