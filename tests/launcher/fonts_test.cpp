// Launcher fonts: a copied font file and a face by name, their metrics
// against FreeType's own figures, and the commands over them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "guiruntime/font/krfont.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/gdi/font_face.h"
#include "tests/launcher/launcher_support.h"
#include "tests/support/process_runner.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The ascent of a cell `height` pixels tall, from the face's own units.
double unitAscent(const char* path, int height) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, path, 0, &face), 0);
    const double ascent = double(height) * face->ascender / (face->ascender - face->descender);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ascent;
}

std::string nameOf(KRFont* font) {
    KRString* name = font->name();
    const std::string text = name->str();
    KRObject::release(name);
    return text;
}

class LauncherFonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fontDriverModule().start()); }
    void TearDown() override { fontDriverModule().stop(); }
};

TEST_F(LauncherFonts, CopiedFileGivesItsFaceAndMetrics) {
    ASSERT_TRUE(std::filesystem::exists(kDejaVu)) << "fonts-dejavu-core is missing";
    const std::string dir = makeTempDir();
    const std::string copy = dir + "/Copied Face.ttf";
    std::filesystem::copy_file(kDejaVu, copy);

    const int before = liveObjectCount();
    KRFont* font = loadFont(copy.c_str(), 20, KRFont::kBold | KRFont::kUnderline);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(nameOf(font), "DejaVu Sans");
    EXPECT_EQ(font->size(), 20);
    EXPECT_EQ(font->style(), 5);
    // The shared face layer rounds ascent and descent up each: the cell may
    // be a pixel taller than asked.
    EXPECT_EQ(font->ascent() + font->descent(), font->height());
    EXPECT_GE(font->height(), 20);
    EXPECT_LE(font->height(), 21);
    EXPECT_NEAR(font->ascent(), unitAscent(kDejaVu, 20), 1.0);
    EXPECT_GT(font->width(), 0);

    // Stopping the driver frees what the program did not.
    fontDriverModule().stop();
    EXPECT_LT(liveObjectCount(), before + 1);
    std::filesystem::remove_all(dir);
}

// A height of 0 asks for the desktop's text size, as tall as the desktop's
// own font; the size reported is the height as passed.
TEST_F(LauncherFonts, HeightZeroIsTheDesktopsHeight) {
    KRFont* asked = loadFont("DejaVu Sans", 0, 0);
    KRFont* desktop = loadFont("DejaVu Sans", host::FontFace::kDesktopHeight, 0);
    ASSERT_TRUE(asked && desktop);
    EXPECT_EQ(asked->size(), 0);
    EXPECT_GE(asked->height(), 11);
    EXPECT_EQ(asked->height(), desktop->height());
    EXPECT_EQ(asked->ascent(), desktop->ascent());
}

TEST_F(LauncherFonts, CommandsOverAFaceByName) {
    using LoadFn = int(__attribute__((stdcall)) *)(KRString*, int, int, int, int);
    using IntFn = int(__attribute__((stdcall)) *)(int);
    using NameFn = KRString*(__attribute__((stdcall)) *)(int);
    auto load = reinterpret_cast<LoadFn>(launcherCommand("%LoadFont$fontname%height%bold=0%italic=0%underline=0"));
    auto style = reinterpret_cast<IntFn>(launcherCommand("%FontStyle%font"));
    auto size = reinterpret_cast<IntFn>(launcherCommand("%FontSize%font"));
    auto ascent = reinterpret_cast<IntFn>(launcherCommand("%FontAscent%font"));
    auto descent = reinterpret_cast<IntFn>(launcherCommand("%FontDescent%font"));
    auto name = reinterpret_cast<NameFn>(launcherCommand("$FontName%font"));
    auto freeFont = reinterpret_cast<void(__attribute__((stdcall)) *)(int)>(launcherCommand("FreeFont%font"));
    ASSERT_TRUE(load && style && size && ascent && descent && name && freeFont);

    KRString* face = new KRString("DejaVu Sans");
    const int font = load(face, 16, 0x100, 1, 0);  // flags count by their low byte
    KRObject::release(face);
    ASSERT_NE(font, 0);
    EXPECT_EQ(style(font), 2);
    EXPECT_EQ(size(font), 16);
    EXPECT_NEAR(ascent(font) + descent(font), 16, 1);
    EXPECT_NEAR(ascent(font), unitAscent(kDejaVu, 16), 1.0);
    KRString* a = name(font);
    KRString* b = name(font);
    EXPECT_EQ(a->str(), "DejaVu Sans");
    EXPECT_EQ(b->str(), a->str());
    KRObject::release(a);
    KRObject::release(b);
    const int live = liveObjectCount();
    freeFont(font);
    EXPECT_EQ(liveObjectCount(), live - 2);  // the font and its face name
    freeFont(0);
}

}  // namespace
