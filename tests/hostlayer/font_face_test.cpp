// Faces found by name: the characters of Windows-1252 text and the meaning
// of a negative height.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hostlayer/gdi/font_face.h"

namespace {

std::vector<uint8_t> glyphCell(host::FontFace& face, int c) {
    const host::FontFace::Glyph glyph = face.glyph(c);
    return {glyph.pixels, glyph.pixels + static_cast<size_t>(glyph.width) * face.height()};
}

TEST(FontFace, HighCharactersAreThoseOfWindows1252) {
    auto face = host::FontFace::open("Arial", false, 24, 0);
    ASSERT_TRUE(face);
    // 0x81 has no character in either set: the face's missing-glyph box.
    const std::vector<uint8_t> missing = glyphCell(*face, 0x81);
    for (int c : {0x80, 0x85, 0x93, 0x99}) {  // euro sign, ellipsis, left double quote, trade mark
        const std::vector<uint8_t> cell = glyphCell(*face, c);
        EXPECT_NE(cell, missing) << c;
        EXPECT_NE(std::count(cell.begin(), cell.end(), 1), 0) << c;
    }
}

TEST(FontFace, NegativeHeightIsTheCharacterHeight) {
    auto cellSized = host::FontFace::open("Arial", false, 20, 0);
    auto charSized = host::FontFace::open("Arial", false, -20, 0);
    ASSERT_TRUE(cellSized && charSized);
    // The line holds the characters plus room above and below them.
    EXPECT_GT(charSized->height(), cellSized->height() + 1);
}

}  // namespace
