#pragma once
// Fonts shared by gadgets and the 2D drivers: a face found by name or read
// from a font file, with its metrics.
#include <memory>

#include "guiruntime/object/krresource.h"
#include "hostlayer/gdi/font_face.h"
#include "shared/fonts/font_source.h"

class KRString;

class KRFont : public KRResource {
public:
    enum Style { kBold = kFontBold, kItalic = kFontItalic, kUnderline = kFontUnderline };

    virtual int32_t width() = 0;
    virtual int32_t height() = 0;
    virtual int32_t ascent() = 0;
    virtual int32_t descent() = 0;
    virtual KRString* name() = 0;  // a new reference
    virtual int32_t size() = 0;
    virtual int32_t style() = 0;
};

// A font over a FreeType face, opened as both runtimes open fonts
// (shared/fonts).
class Win32Font final : public KRFont {
public:
    // Null when no face at all can be opened.
    static Win32Font* open(const char* name, int32_t height, int32_t style);
    // A face by name sized by `height` (GDI's rules), whose size is the point
    // size of `pointHeight` pixels at 96 dots per inch: the default GUI font
    // and requested fonts.
    static Win32Font* openWithPointSize(const char* name, int32_t height, int32_t style, int32_t pointHeight);
    ~Win32Font() override;

    int32_t width() override { return face_->maxWidth(); }
    int32_t height() override { return face_->height(); }
    int32_t ascent() override { return face_->ascent(); }
    int32_t descent() override { return face_->descent(); }
    KRString* name() override;
    int32_t size() override { return size_; }
    int32_t style() override { return style_; }
    const host::FontFace& face() const { return *face_; }

private:
    Win32Font(std::unique_ptr<host::FontFace> face, int32_t size, int32_t style);

    std::unique_ptr<host::FontFace> face_;
    KRRef<KRString> faceName_;
    int32_t size_;
    int32_t style_;
};

// The current font driver's font, owned by its module; null when none.
KRFont* loadFont(const char* name, int32_t height, int32_t style);
KRFont* castFont(int32_t handle);
