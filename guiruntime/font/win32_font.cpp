/*
 * Opens font faces and wraps each in a Win32Font with its size and style. Both ways of opening
 * return null when no face is had, and otherwise move the face into the new font, which then owns
 * it.
 */
#include "guiruntime/font/krfont.h"
#include "guiruntime/string/krstring.h"
#include "shared/fonts/font_source.h"

// The name is read through the member face_, which is declared first and so is already set; the
// parameter has been moved from by then.
Win32Font::Win32Font(std::unique_ptr<host::FontFace> face, int32_t size, int32_t style)
    : face_(std::move(face)), faceName_(adopted(new KRString(face_->familyName().c_str()))), size_(size), style_(style) {}

Win32Font::~Win32Font() = default;

Win32Font* Win32Font::open(const char* name, int32_t height, int32_t style) {
    auto face = openFontFace(name, height, style);
    if (!face) return nullptr;
    return new Win32Font(std::move(face), height, style);
}

Win32Font* Win32Font::openWithPointSize(const char* name, int32_t height, int32_t style, int32_t pointHeight) {
    auto face = host::FontFace::open(name, false, height, style);
    if (!face) return nullptr;
    const int32_t pixels = pointHeight < 0 ? -pointHeight : pointHeight;
    // Pixels to points at 96 dots per inch, rounded to the nearest: 16 gives 12, and 13 gives 984
    // / 96, so 10.
    return new Win32Font(std::move(face), (pixels * 72 + 48) / 96, style);
}

KRString* Win32Font::name() {
    return faceName_.share();
}
