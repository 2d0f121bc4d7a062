// MeshLineReader against what it stands in for: sscanf with the loader's
// formats, and the regex that decided the corner form. Floats are compared as
// bit patterns, so a NaN's sign and payload and the sign of a zero count.
#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MeshLineReader.h"
#include "ScanfReference.h"

namespace {

// A preset no field reads as, so a field written where sscanf leaves it shows.
const uint32_t presetBits = 0x7fc5a5a5;
const int presetNumber = -555;

using scanf_reference::bits;

float preset() {
    float f;
    std::memcpy(&f, &presetBits, sizeof f);
    return f;
}

// How the loader hands a line over: ended by '\0', by '\n' with the next line
// after it, or by "\r\n"; sscanf sees the line alone in every case.
const char* const endings[] = {"", "\n7 7 7\n", "\r\n8 8 8"};

class MeshLineReading : public ::testing::Test {
protected:
    MeshLineReader reader;

    void expectFloatsAsScanf(const std::string& line) {
        for (int count = 2; count <= 3; ++count) {
            float expected[3] = {preset(), preset(), preset()};
            if (count == 3) {
                std::sscanf(line.c_str(), "%*s %f %f %f", &expected[0], &expected[1], &expected[2]);
            } else {
                std::sscanf(line.c_str(), "%*s %f %f", &expected[0], &expected[1]);
            }
            for (const char* ending : endings) {
                std::string text = line + ending;
                float got[3] = {preset(), preset(), preset()};
                reader.readFloats(text.c_str(), got, count);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(bits(got[i]), bits(expected[i]))
                        << "\"" << line << "\" + " << testing::PrintToString(ending) << ", " << count
                        << " fields, field " << i << ": " << got[i] << " against " << expected[i];
                }
            }
        }
    }

    void expectFaceAsScanf(const std::string& line) {
        const MeshLineReader::Corners forms[] = {MeshLineReader::positionOnly, MeshLineReader::withTexture,
                                                 MeshLineReader::withNormal, MeshLineReader::withTextureAndNormal};
        for (MeshLineReader::Corners form : forms) {
            int expected[9];
            std::fill(expected, expected + 9, presetNumber);
            const int expectedRead = scanf_reference::scanFace(line.c_str(), form, expected);
            for (const char* ending : endings) {
                std::string text = line + ending;
                int got[9];
                std::fill(got, got + 9, presetNumber);
                int read = reader.readFace(text.c_str(), form, got);
                std::string where = "\"" + line + "\" + " + testing::PrintToString(ending) + " as " +
                                    MeshLineReader::faceFormat(form);
                EXPECT_EQ(read, expectedRead) << where;
                for (int i = 0; i < 9; ++i) {
                    EXPECT_EQ(got[i], expected[i]) << where << ", number " << i;
                }
            }
        }
    }
};

// Every string of up to `length` characters from the alphabet, after prefix.
std::vector<std::string> allStrings(const std::string& prefix, const std::string& alphabet, int length) {
    std::vector<std::string> out{prefix};
    size_t from = 0;
    for (int l = 0; l < length; ++l) {
        size_t to = out.size();
        for (size_t i = from; i < to; ++i) {
            for (char c : alphabet) {
                out.push_back(out[i] + c);
            }
        }
        from = to;
    }
    return out;
}

}  // namespace

TEST_F(MeshLineReading, FloatFieldsReadAsScanfReadsThem) {
    const std::string lines[] = {
        // Plain decimals, signs and exponents.
        "v 1 2 3", "v -1.5 +2.25 .5", "v 1. -.0 -0", "v 1e5 1E-5 1e+5", "v 1.e5 -1.E-3 .5e1", "v 00001.50000 -000 0.",
        "v 0.1 0.2 0.3", "v 3.14159265358979323846 2.718281828 1.41421356237",
        // Blanks of every kind, none, and more than one.
        "v\t1\t2\t3", "v \v\f 1  \t 2 \r 3", "  v 1 2 3", "v 1 2 3 ", "v\r1 2 3",
        // Short lines and numbers past the last field.
        "v", "v ", "v 1", "v 1 2", "v 4 5 6 99", "v 1 2 3junk", "v 1 2 3e", "v 1 2 3.5.5", "v 1 2 0x",
        // The first word is whatever runs up to a blank.
        "vnormal 0 0 1", "vn1 2 3 4", "vt0.5 0.25", "vt 0.5", "v1 2 3 4",
        // Fields that stop reading, or that glibc reads in part.
        "v x 8 9", "v 1 x 3", "v - 2 3", "v + 2 3", "v . 2 3", "v -. 2 3", "v .e5 2 3", "v +-1 2 3", "v -+1 2 3",
        "v 1e 2 3", "v 1e+ 2 3", "v 1E- 2 3", "v 1ex 2 3", "v 1e5e 2 3", "v 1.2.3 4 5", "v 1,5 2 3", "v 1/2 3 4",
        "v 1-2 3 4", "v 12abc 3 4", "v 1e5.5 2 3",
        // Hexadecimal, infinities and NaNs, with and without payloads.
        "v 0x1p3 0x.8 -0X1P-2", "v 0x1.8p1 +0x10 0xAbC.dEp-4", "v 0x 2 3", "v 0xg 2 3", "v 0x1p 2 3",
        "v 0x1.p+ 2 3", "v 0x1p-200 0x1p200 3", "v inf -INF +Inf", "v infinity -Infinity INFin", "v in 2 3",
        "v nan -NaN +nan", "v nan(abc) -nan(0x12) nan()", "v nan(0x7fffff) nan(123) nan(", "v nan(a b) 2 3",
        "v infx 2 3", "v nanx 2 3",
        // Out of float range, subnormal, and zero with a huge exponent.
        "v 1e39 -1e39 3.4028236e38", "v 3.4028235e38 3.40282356e38 -3.4028234664e38", "v 1e-40 1e-45 1e-46",
        "v -1e-50 7.0064923216240854e-46 1.4e-45", "v 1e-2147483649 0e999999999999 2", "v 1e999999999999999999999 2 3",
        // Halfway between two floats, decided only by far digits.
        "v 1.000000059604644775390625 1.00000005960464477539062500000000000001 "
        "1.0000000596046447753906249999999999999",
        "v 16777217 16777219 0.000000000000000000000000000000000000000000001",
        "v " + std::string(400, '9') + " 0." + std::string(400, '0') + "1 1." + std::string(300, '0') + "1",
    };
    for (const std::string& line : lines) {
        expectFloatsAsScanf(line);
    }
}

// Every short field from the characters numbers are made of, so that no way
// of starting, stopping or breaking off a number goes untried.
TEST_F(MeshLineReading, EveryShortFloatFieldReadsAsScanfReadsIt) {
    for (const std::string& line : allStrings("v ", "1.e-+x ni", 4)) {
        expectFloatsAsScanf(line + " 5");
    }
}

// strtof rounds as the thread's rounding mode says; a reader made meanwhile must too.
TEST_F(MeshLineReading, FloatsFollowTheRoundingModeAsScanfDoes) {
    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int mode : modes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        reader = MeshLineReader();
        expectFloatsAsScanf("v 0.1 -0.1 3.4028235e38");
        expectFloatsAsScanf("v 1.00000005960464477539062500000000000001 16777217 -1e-45");
        std::fesetround(FE_TONEAREST);
    }
}

TEST_F(MeshLineReading, FaceNumbersReadAsScanfReadsThem) {
    const std::string lines[] = {
        // Each form, read in every form.
        "f 1 2 3", "f 1/2 3/4 5/6", "f 1//2 3//4 5//6", "f 1/2/3 4/5/6 7/8/9", "f 12/34/56 78/9/10 1/2/3",
        // Short lines and a fourth corner.
        "f", "f ", "f 1", "f 1 2", "f 1/2", "f 1/2/", "f 1/2 3/4 5/", "f 1//", "f 1 2 3 4", "f 1/2/3/4 5 6",
        // Signs, leading zeros, blanks.
        "f -", "f +", "f - 1", "f +5 -6 7", "f 1/-2 3/+4 5/6", "f -1//-2 -3//-4 -5//-6", "f 007 0 -0",
        "f\t1\t2\t3", "f 1\v2\f3", "  f 1 2 3", "f 1 2 3 ",
        // A slash must follow at once; a number may have blanks before it.
        "f 1 /2 3/4 5/6", "f 1/ 2 3/ 4 5/ 6", "f 1// 2 3//\t4 5//6", "f 1/ /2 3//4 5//6", "f 1/23/4 5/6",
        // What is no number, or only its start.
        "f a b c", "f 0x10 2 3", "f 1.5 2 3", "f 1e3 2 3", "f 1a 2 3", "fx 1 2 3",
        // Past int, then past long: glibc keeps the low bits of strtol's saturated long.
        "f 2147483647 2147483648 -2147483648", "f -2147483649 4294967297 4294967296",
        "f 999999999999999999 9999999999999999999 1234567890123456789",
        "f 9223372036854775807 9223372036854775808 -9223372036854775808",
        "f -9223372036854775809 99999999999999999999 -99999999999999999999",
        "f 000000000000000000000000001 -0000000000000000000000000000000000002 " + std::string(300, '7'),
    };
    for (const std::string& line : lines) {
        expectFaceAsScanf(line);
    }
}

TEST_F(MeshLineReading, EveryShortFaceLineReadsAsScanfReadsIt) {
    for (const std::string& line : allStrings("f ", "1/ -9a", 6)) {
        expectFaceAsScanf(line);
    }
}

// The hand-written search stands in for this pattern, and must decide as it does.
TEST(MeshCornerForm, DecidedAsTheSingleDigitPatternDecides) {
    auto byPattern = [](const std::string& line) { return scanf_reference::cornersByPattern(line.data(), line.size()); };
    struct Row {
        std::string line;
        MeshLineReader::Corners form;  // as the pattern decides it, to show the rows reach every form
    };
    const Row rows[] = {
        {"f 1 2 3", MeshLineReader::positionOnly},
        {"f 1/2 3/4 5/6", MeshLineReader::withTexture},
        {"f 1//2 3//4 5//6", MeshLineReader::withNormal},
        {"f 1/2/3 4/5/6 7/8/9", MeshLineReader::withTextureAndNormal},
        {"f 12/34/56 78/9/10 1/2/3", MeshLineReader::withTextureAndNormal},
        {"f 10 20 30", MeshLineReader::withTexture},
        {"f 12//34 56//78 9//1", MeshLineReader::withTexture},
        {"f 1/2/3", MeshLineReader::positionOnly},
        {"f 1/2/3\t", MeshLineReader::withTextureAndNormal},
        {"f 1/2/3\r", MeshLineReader::withTextureAndNormal},
        {"f 1/2/34 5", MeshLineReader::withTextureAndNormal},
        {"f 1//23 4", MeshLineReader::withTexture},
        {"f 123/4//5 6", MeshLineReader::withNormal},
        {"f 1/ 2", MeshLineReader::positionOnly},
        {"f 1// 2", MeshLineReader::positionOnly},
        {"f /1/ 2", MeshLineReader::positionOnly},
        {"f 1/2/3/4 5", MeshLineReader::withTextureAndNormal},
        {"f 1a 2 3", MeshLineReader::positionOnly},
        {"f 1", MeshLineReader::positionOnly},
        {"f", MeshLineReader::positionOnly},
        {"f a b c", MeshLineReader::positionOnly},
        {"f 1\v", MeshLineReader::positionOnly},
        {"f " + std::string(5000, ' ') + "1/2 ", MeshLineReader::withTexture},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(byPattern(row.line), row.form) << testing::PrintToString(row.line);
        EXPECT_EQ(MeshLineReader::decideCorners(row.line.data(), row.line.size()), row.form)
            << testing::PrintToString(row.line);
    }
    for (const std::string& line : allStrings("f ", "12/ x\t", 6)) {
        EXPECT_EQ(MeshLineReader::decideCorners(line.data(), line.size()), byPattern(line))
            << testing::PrintToString(line);
    }
}
