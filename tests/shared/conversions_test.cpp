/*
 * Pins down the exact text and values of the number, case and path conversions. The tables pair an
 * input with its expected result, covering rounding, overflow and malformed text; the path checks
 * include separators, dot segments and names without a file part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/util/conversions.h"

namespace {

TEST(Conversions, FloatToString) {
    // Six significant digits are kept, so 1234567 becomes 1234570.0. Plain notation still serves
    // 12345678, while 123456789 and 0.0001 take an exponent of at least three digits.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0"},          {1.0f, "1.0"},           {2.5f, "2.5"},
        {0.5f, "0.5"},          {0.001234f, "0.001234"}, {0.0001f, "1.e-004"},
        {123456.0f, "123456.0"}, {1234567.0f, "1234570.0"}, {12345678.0f, "12345700.0"},
        {3.14159265f, "3.14159"}, {-2.5f, "-2.5"},        {-0.0f, "-0.0"},
        {1.0e10f, "1.e+010"},   {1.5e-7f, "1.5e-007"},   {123456789.0f, "1.23457e+008"},
        {0.01f, "0.01"},        {99999.95f, "100000.0"}, {1e38f, "1.e+038"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(floatToString(value), text) << value;
}

TEST(Conversions, IntToString) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(intToString(2147483647), "2147483647");
}

TEST(Conversions, StringToInt) {
    // Parsing stops at the first character that does not fit. Overflow keeps the low 32 bits:
    // 4294967297 is 2^32 + 1 and gives 1.
    const std::pair<const char*, int> cases[] = {
        {"12abc", 12}, {"abc", 0},           {"  \t-42", -42}, {"+7", 7},
        {"", 0},       {"- 5", 0},           {"0x10", 0},      {"2147483648", -2147483647 - 1},
        {"4294967297", 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(stringToInt(text), value) << text;
}

TEST(Conversions, StringToFloat) {
    // An exponent without digits is ignored, and words or hex forms are not numbers: 0x1p3 stops
    // after its 0.
    const std::pair<const char*, float> cases[] = {
        {"2.5", 2.5f},  {"  -1.5e2x", -150.0f}, {".5", 0.5f}, {"5.", 5.0f},  {"1e", 1.0f},
        {"abc", 0.0f},  {"inf", 0.0f},          {"nan", 0.0f}, {"0x1p3", 0.0f}, {".", 0.0f},
        {"1e-400", 0.0f},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(stringToFloat(text), value) << text;
    EXPECT_TRUE(std::isinf(stringToFloat("1e400")));
}

TEST(Conversions, ToLowerChangesOnlyAsciiLetters) {
    EXPECT_EQ(toLower("AbC\xC9z1"), "abc\xC9z1");
}

TEST(Conversions, PathParts) {
    EXPECT_EQ(fullPathName("/a/b/../c/./d.txt"), "/a/c/d.txt");
    EXPECT_EQ(fullPathName("\\x\\y"), "/x/y");
    EXPECT_EQ(pathPart("/games/data/level.dat"), "/games/data/");
    EXPECT_EQ(filePart("/games/data/level.dat"), "level.dat");
    EXPECT_EQ(pathPart("/games/data/"), "");
    EXPECT_EQ(filePart("/games/data/"), "");
    // Only the first character is checked, as the rest depends on the current directory.
    EXPECT_EQ(fullPathName("rel").front(), '/');
}

}  // namespace
