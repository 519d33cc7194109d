#include "hostlayer/gdi/font_face.h"

#include "hostlayer/base/files.h"
#include "hostlayer/base/windows1252.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace host {
namespace {

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) l = nullptr;
        return l;
    }();
    return lib;
}

// The file and face index fontconfig picks for a family name and style.
bool matchFace(const std::string& family, int style, std::string* file, int* index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & FontFace::kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & FontFace::kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int idx = 0;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (ok) {
        *file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &idx);
        *index = idx;
    }
    FcPatternDestroy(match);
    return ok;
}

// Makes a font file that was opened findable by its family name for the
// rest of the run.
void registerFontFile(const std::string& file) {
    if (FcInit()) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
}

// FreeType reads a font file through a descriptor that was opened as the
// file commands open a program's file, so that a FIFO or a device named as a
// font cannot hold the open up. The face closes it.
unsigned long readDescriptor(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0;  // a seek: 0 is success
    const ssize_t n = ::pread(static_cast<int>(stream->descriptor.value), buffer, count, static_cast<off_t>(offset));
    return n < 0 ? 0 : static_cast<unsigned long>(n);
}

void closeDescriptor(FT_Stream stream) {
    ::close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

bool openFontFile(FT_Library lib, const std::string& file, int index, FT_Face* face) {
    const int fd = openRegularFile(file);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    FT_Stream stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = readDescriptor;
    stream->close = closeDescriptor;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // FreeType closes the stream when the open fails, too.
    return FT_Open_Face(lib, &args, index, face) == 0;
}

std::string faceOfFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string part = slash == std::string::npos ? path : path.substr(slash + 1);
    return part.substr(0, part.find('.'));
}

// The code point of a character of the program's text, which is Windows-1252.
FT_ULong codePoint(int c) {
    return unicodeOfWindows1252(static_cast<unsigned char>(c));
}

class FreeTypeFace : public FontFace {
public:
    FreeTypeFace(FT_Face face, int style) : face_(face), style_(style) {
        const FT_Size_Metrics& m = face_->size->metrics;
        ascent_ = static_cast<int>((m.ascender + 63) >> 6);
        const int descent = static_cast<int>((-m.descender + 63) >> 6);
        height_ = std::max(1, ascent_ + descent);
        for (int c = firstChar(); c <= lastChar(); ++c) {
            int w, pre;
            measure(c, &w, &pre);
            maxWidth_ = std::max(maxWidth_, w);
        }
    }
    ~FreeTypeFace() override { FT_Done_Face(face_); }

    int height() const override { return height_; }
    int maxWidth() const override { return maxWidth_; }
    int ascent() const override { return ascent_; }
    int emPixels() const override { return std::max<int>(1, face_->size->metrics.y_ppem); }
    std::string familyName() const override { return face_->family_name ? face_->family_name : ""; }

protected:
    void render(int c, size_t pixelLimit, int* width, int* pre, std::vector<uint8_t>& cell) override {
        *width = 0;
        *pre = 0;
        if (!load(c)) return;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const int left = slot->bitmap_left;
        const int right = left + static_cast<int>(bm.width);
        *pre = left < 0 ? -left : 0;
        *width = std::max(1, advance + *pre + std::max(0, right - advance));
        const int w = *width;
        if (static_cast<size_t>(w) * height_ > pixelLimit) return;
        cell.assign(static_cast<size_t>(w) * height_, 0);
        const int ox = *pre + left, oy = ascent_ - slot->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = oy + static_cast<int>(row);
            if (y < 0 || y >= height_) continue;
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = ox + static_cast<int>(col);
                if (x < 0 || x >= w) continue;
                if (src[col >> 3] & (0x80 >> (col & 7))) cell[static_cast<size_t>(y) * w + x] = 1;
            }
        }
        if (style_ & kUnderline) {
            int y = ascent_ + std::max(1, height_ / 12);
            y = std::min(y, height_ - 1);
            const int thick = std::max(1, height_ / 16);
            for (int t = 0; t < thick && y + t < height_; ++t)
                std::fill_n(cell.begin() + static_cast<ptrdiff_t>(y + t) * w, w, uint8_t{1});
        }
    }

private:
    bool load(int c) {
        if (FT_Load_Char(face_, codePoint(c), FT_LOAD_TARGET_MONO)) return false;
        if ((style_ & kBold) && !(face_->style_flags & FT_STYLE_FLAG_BOLD)) FT_GlyphSlot_Embolden(face_->glyph);
        if ((style_ & kItalic) && !(face_->style_flags & FT_STYLE_FLAG_ITALIC)) FT_GlyphSlot_Oblique(face_->glyph);
        return FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) == 0 &&
               face_->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    }

    FT_Face face_;
    int style_;
    int ascent_ = 0, height_ = 1, maxWidth_ = 0;
};

}  // namespace

bool FontFace::keep(Kept& k, std::vector<uint8_t>& cell) {
    k.measured = true;
    if (cell.size() != static_cast<size_t>(k.width) * height() || keptBytes_ + cell.size() > kKeptBytes)
        return false;
    keptBytes_ += cell.size();
    k.pixels = std::move(cell);
    k.hasPixels = true;
    return true;
}

FontFace::Glyph FontFace::glyph(int c) {
    Kept& k = kept_[c & 255];
    if (!k.hasPixels) {
        std::vector<uint8_t> cell;
        render(c & 255, SIZE_MAX, &k.width, &k.pre, cell);
        if (!keep(k, cell)) {
            scratch_ = std::move(cell);
            return {k.width, k.pre, scratch_.data()};
        }
    }
    return {k.width, k.pre, k.pixels.data()};
}

// Measuring renders the pixels too while they would be kept.
void FontFace::measure(int c, int* width, int* pre) {
    Kept& k = kept_[c & 255];
    if (!k.measured) {
        std::vector<uint8_t> cell;
        render(c & 255, kKeptBytes - keptBytes_, &k.width, &k.pre, cell);
        keep(k, cell);
    }
    *width = k.width;
    *pre = k.pre;
}

std::unique_ptr<FontFace> FontFace::open(const std::string& name, bool isFile, int height, int style) {
    FT_Library lib = library();
    if (!lib) return nullptr;
    std::string file = name;
    int index = 0;
    if (!isFile && !matchFace(name, style, &file, &index)) return nullptr;
    FT_Face face = nullptr;
    if (isFile ? !openFontFile(lib, file, index, &face) : FT_New_Face(lib, file.c_str(), index, &face)) {
        // A font file that cannot be read still gives a font: the face named
        // by its file name up to the first ".", or a substitute.
        if (!isFile || !matchFace(faceOfFile(name), style, &file, &index) ||
            FT_New_Face(lib, file.c_str(), index, &face))
            return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (isFile && file == name) registerFontFile(file);
    // A positive height is that of the whole cell, ascent plus descent; a
    // negative one that of the characters (the em), so the cell is taller.
    // No glyph sheet can be taller than the largest surface, so neither is a
    // cell.
    constexpr int64_t kMaxHeight = 16384;
    if (height == 0) height = kDesktopHeight;
    const int64_t pixels = std::clamp<int64_t>(std::llabs(int64_t(height)), 1, kMaxHeight);
    const FT_Size_Request_Type kind = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_CELL;
    FT_Size_RequestRec request{kind, 0, static_cast<FT_Long>(pixels * 64), 0, 0};
    if (FT_Request_Size(face, &request)) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::make_unique<FreeTypeFace>(face, style);
}

}  // namespace host
