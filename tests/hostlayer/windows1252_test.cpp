// Program text crossing to UTF-8 and back.
#include <gtest/gtest.h>

#include "hostlayer/base/windows1252.h"

namespace {

TEST(Windows1252, RoundTripsEveryByte) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(host::utf8ToWindows1252(host::windows1252ToUtf8(all)), all);
}

TEST(Windows1252, ConvertsTheCharactersThatDifferFromLatin1) {
    struct Case {
        std::string program;
        std::string utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},           // euro sign
        {"\x93hi\x94", "\xE2\x80\x9Chi\xE2\x80\x9D"},
        {"\xE9", "\xC3\xA9"},               // Latin-1 range
        {"\x81", "\xC2\x81"},               // undefined: kept as itself
        {"a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::windows1252ToUtf8(c.program), c.utf8);
        EXPECT_EQ(host::utf8ToWindows1252(c.utf8), c.program);
    }
}

TEST(Windows1252, UnmappableAndMalformedInputBecomesTheFallback) {
    EXPECT_EQ(host::utf8ToWindows1252("\xE4\xB8\xAD"), "?");          // a CJK character
    EXPECT_EQ(host::utf8ToWindows1252("a\xC3"), "a?");               // cut short
    EXPECT_EQ(host::utf8ToWindows1252("\xC0\xAF"), "??");            // overlong
    EXPECT_EQ(host::utf8ToWindows1252("\xED\xA0\x80x"), "???x");    // a surrogate
    EXPECT_EQ(host::utf8ToWindows1252("\xF0\x9F\x98\x80", '_'), "_");  // outside the BMP
}

}  // namespace
