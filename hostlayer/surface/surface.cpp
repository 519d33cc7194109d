#include "hostlayer/surface/surface.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <new>

namespace host {
namespace {

constexpr int kMaxSide = 16384;
// Rows up to this many bytes are copied in a loop of our own: for short rows
// the call into the library's copy costs more than the copy, while longer
// ones go faster through the library's wider moves. The 32-bit build copies
// every row in its own loop, as its 8-byte moves run fastest where an
// emulator translates the code, and hold their own on a real processor.
#if defined(__MMX__) && !defined(__x86_64__)
constexpr size_t kOwnLoopRowBytes = SIZE_MAX;
#else
constexpr size_t kOwnLoopRowBytes = 64;
#endif

// Surfaces are 4-byte aligned and their pitches multiples of 4, so rows of
// 16- and 32-bit pixels are accessed as such.
// Sixteen bytes a store where the row is long enough.
template <typename T>
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void fillRow(T* p, int n, T value) {
    int i = 0;
    if (n * static_cast<int>(sizeof(T)) >= 32) {
        const __m128i wide =
            sizeof(T) == 4 ? _mm_set1_epi32(static_cast<int>(value)) : _mm_set1_epi16(static_cast<short>(value));
        constexpr int kPerStore = 16 / sizeof(T);
        // Four stores a turn: under emulation the loop's own instructions
        // cost as much as the stores.
        for (; i + 4 * kPerStore <= n; i += 4 * kPerStore) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), wide);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + kPerStore), wide);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 2 * kPerStore), wide);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 3 * kPerStore), wide);
        }
        for (; i + kPerStore <= n; i += kPerStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), wide);
    }
    for (; i < n; ++i) p[i] = value;
}

#if defined(__MMX__) && !defined(__x86_64__)
typedef __m64 UnalignedM64 __attribute__((aligned(1)));
#endif

// Rows of `bytes` each, `h` of them, with no library call per row. Each
// turn loads 64 bytes before it stores them. The 32-bit build moves them in
// 8-byte MMX registers: where its code is translated by an emulator those
// map onto plain 64-bit moves, while 16-byte ones cost two to three times as
// much; the 64-bit build has no use for MMX and moves 16 bytes at a time.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void copyRowsInOwnLoop(uint8_t* d, int dpitch,
                                                                                      const uint8_t* s, int spitch,
                                                                                      size_t bytes, int h) {
    for (int y = 0; y < h; ++y, d += dpitch, s += spitch) {
        size_t i = 0;
#if defined(__MMX__) && !defined(__x86_64__)
        for (; i + 64 <= bytes; i += 64) {
            const auto* from = reinterpret_cast<const UnalignedM64*>(s + i);
            auto* to = reinterpret_cast<UnalignedM64*>(d + i);
            const __m64 a = from[0], b = from[1], c = from[2], e = from[3];
            const __m64 f = from[4], g = from[5], k = from[6], l = from[7];
            to[0] = a, to[1] = b, to[2] = c, to[3] = e, to[4] = f, to[5] = g, to[6] = k, to[7] = l;
        }
        for (; i + 8 <= bytes; i += 8)
            *reinterpret_cast<UnalignedM64*>(d + i) = *reinterpret_cast<const UnalignedM64*>(s + i);
#else
        for (; i + 64 <= bytes; i += 64) {
            __m128i r[4];
            for (int k = 0; k < 4; ++k) r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16 * k));
            for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16 * k), r[k]);
        }
        for (; i + 16 <= bytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
        for (; i + 4 <= bytes; i += 4) {
            uint32_t v;
            std::memcpy(&v, s + i, 4);
            std::memcpy(d + i, &v, 4);
        }
        for (; i < bytes; ++i) d[i] = s[i];
    }
#if defined(__MMX__) && !defined(__x86_64__)
    _mm_empty();  // hands the registers back to floating point
#endif
}

// Three-byte pixels: sixteen of them make three 16-byte stores, whose
// pattern is worked out once for all the rows.
class Row24Fill {
public:
    explicit Row24Fill(uint32_t pixel) : pixel_(pixel) {
        alignas(16) uint8_t pattern[48];
        for (int k = 0; k < 48; k += 3) put(pattern + k);
        a_ = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
        b_ = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
        c_ = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32));
    }
    __attribute__((optimize("no-tree-loop-distribute-patterns"))) void operator()(uint8_t* p, int n) const {
        // In locals, which the stores cannot change: kept in registers.
        const __m128i a = a_, b = b_, c = c_;
        int i = 0;
        for (; i + 16 <= n; i += 16, p += 48) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), c);
        }
        for (; i < n; ++i, p += 3) put(p);
    }

private:
    void put(uint8_t* p) const {
        p[0] = static_cast<uint8_t>(pixel_), p[1] = static_cast<uint8_t>(pixel_ >> 8),
        p[2] = static_cast<uint8_t>(pixel_ >> 16);
    }
    uint32_t pixel_;
    __m128i a_, b_, c_;
};

// Colour-keyed copy between rows of one pixel size: the sprite path. Two
// pixels a turn: the loop's own instructions weigh as much as the pixels'.
template <typename T>
void keyedRows(uint8_t* d, int dpitch, const uint8_t* s, int spitch, int w, int h, T key, T keyBits) {
    const auto copy = [&](uint8_t* to, const uint8_t* from) {
        T v;
        std::memcpy(&v, from, sizeof(T));
        if ((v & keyBits) != key) std::memcpy(to, &v, sizeof(T));
    };
    for (int y = 0; y < h; ++y, d += dpitch, s += spitch) {
        int x = 0;
        for (; x + 2 <= w; x += 2) {
            copy(d + x * sizeof(T), s + x * sizeof(T));
            copy(d + (x + 1) * sizeof(T), s + (x + 1) * sizeof(T));
        }
        if (x < w) copy(d + x * sizeof(T), s + x * sizeof(T));
    }
}

#ifdef __x86_64__
// Four-byte pixels four at a time: the kept pixels are blended into what
// the destination holds. The 32-bit build keeps the plain loop, which
// emulators translate into far less work than 16-byte compares and masks.
template <>
void keyedRows<uint32_t>(uint8_t* d, int dpitch, const uint8_t* s, int spitch, int w, int h, uint32_t key,
                         uint32_t keyBits) {
    const __m128i wideKey = _mm_set1_epi32(static_cast<int>(key));
    const __m128i wideBits = _mm_set1_epi32(static_cast<int>(keyBits));
    for (int y = 0; y < h; ++y, d += dpitch, s += spitch) {
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            auto* to = reinterpret_cast<__m128i*>(d + 4 * x);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
            const __m128i skipped = _mm_cmpeq_epi32(_mm_and_si128(v, wideBits), wideKey);
            const __m128i kept = _mm_andnot_si128(skipped, v);
            _mm_storeu_si128(to, _mm_or_si128(kept, _mm_and_si128(skipped, _mm_loadu_si128(to))));
        }
        for (; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, s + 4 * x, 4);
            if ((v & keyBits) != key) std::memcpy(d + 4 * x, &v, 4);
        }
    }
}
#endif

// Three-byte pixels are read four bytes at a time (the byte past them
// belongs to the row, but for the last pixel of a row) and stored as two.
void keyedRows24(uint8_t* d, int dpitch, const uint8_t* s, int spitch, int w, int h, uint32_t key, uint32_t keyBits) {
    for (int y = 0; y < h; ++y, d += dpitch, s += spitch) {
        const int last = 3 * (w - 1);
        for (int x = 0; x < last; x += 3) {
            uint32_t v;
            std::memcpy(&v, s + x, 4);
            if ((v & keyBits) == key) continue;
            const uint16_t low = static_cast<uint16_t>(v);
            std::memcpy(d + x, &low, 2);
            d[x + 2] = static_cast<uint8_t>(v >> 16);
        }
        const uint32_t v = s[last] | s[last + 1] << 8 | s[last + 2] << 16;
        if ((v & keyBits) != key) d[last] = s[last], d[last + 1] = s[last + 1], d[last + 2] = s[last + 2];
    }
}

// Three-byte RGB rows into four-byte ones with a top byte of 0: each pixel
// from a four-byte load of its own, masked, four a turn (the last pixel of a
// row bytewise, so nothing past the row is read).
void rgb24ToRgb32Rows(uint8_t* d, int dpitch, const uint8_t* s, int spitch, int w, int h) {
    const auto load = [](const uint8_t* at) {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return v & 0xFFFFFF;
    };
    for (int y = 0; y < h; ++y, d += dpitch, s += spitch) {
        auto* out = reinterpret_cast<uint32_t*>(d);
        int x = 0;
        for (; x + 5 <= w; x += 4) {
            const uint8_t* in = s + 3 * x;
            out[x] = load(in), out[x + 1] = load(in + 3), out[x + 2] = load(in + 6), out[x + 3] = load(in + 9);
        }
        for (; x < w; ++x) out[x] = s[3 * x] | s[3 * x + 1] << 8 | s[3 * x + 2] << 16;
    }
}

bool isRgb32(const PixelLayout& l) {
    return l.depth == 32 && l.rmask == 0xFF0000 && l.gmask == 0xFF00 && l.bmask == 0xFF;
}

bool inside(const Rect& r, const Surface& s) {
    return r.x >= 0 && r.y >= 0 && r.w >= 0 && r.h >= 0 && r.x <= s.width() - r.w && r.y <= s.height() - r.h;
}

}  // namespace

void fillRows(uint8_t* at, int pitch, int w, int h, int bpp, uint32_t pixel) {
    if (w <= 0 || h <= 0) return;
    // Plain stores row by row: copying a first row into the others costs a
    // library call per row and reads as much memory as it writes.
    if (bpp == 3) {
        const Row24Fill fillRow24(pixel);
        for (int y = 0; y < h; ++y, at += pitch) fillRow24(at, w);
        return;
    }
    for (int y = 0; y < h; ++y, at += pitch) {
        if (bpp == 4) fillRow(reinterpret_cast<uint32_t*>(at), w, pixel);
        else if (bpp == 2) fillRow(reinterpret_cast<uint16_t*>(at), w, static_cast<uint16_t>(pixel));
        else
            for (int x = 0; x < w; ++x) storePixel(at + x * bpp, bpp, pixel);
    }
}

void copyRows(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int w, int h, int bpp) {
    if (w <= 0 || h <= 0) return;
    const size_t bytes = static_cast<size_t>(w) * bpp;
    const uint8_t* fromEnd = from + static_cast<ptrdiff_t>(h - 1) * fromPitch + bytes;
    const uint8_t* toEnd = to + static_cast<ptrdiff_t>(h - 1) * toPitch + bytes;
    const bool overlapping = to < fromEnd && from < toEnd;
    if (!overlapping && bytes <= kOwnLoopRowBytes) return copyRowsInOwnLoop(to, toPitch, from, fromPitch, bytes, h);
    // Rows in an order that never overwrites rows still to be read.
    const bool upwards = overlapping && to > from;
    for (int i = 0; i < h; ++i) {
        const int y = upwards ? h - 1 - i : i;
        std::memmove(to + static_cast<ptrdiff_t>(y) * toPitch, from + static_cast<ptrdiff_t>(y) * fromPitch, bytes);
    }
}

void copyKeyedRows(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int w, int h, int bpp, uint32_t key,
                   uint32_t keyBits) {
    if (w <= 0 || h <= 0) return;
    if (bpp == 4) return keyedRows<uint32_t>(to, toPitch, from, fromPitch, w, h, key & keyBits, keyBits);
    if (bpp == 2)
        return keyedRows<uint16_t>(to, toPitch, from, fromPitch, w, h, static_cast<uint16_t>(key & keyBits),
                                   static_cast<uint16_t>(keyBits));
    if (bpp == 3)
        return keyedRows24(to, toPitch, from, fromPitch, w, h, key & keyBits & 0xFFFFFF, keyBits & 0xFFFFFF);
    for (int y = 0; y < h; ++y, to += toPitch, from += fromPitch)
        for (int x = 0; x < w * bpp; x += bpp) {
            const uint32_t v = loadPixel(from + x, bpp);
            if ((v & keyBits) != (key & keyBits)) storePixel(to + x, bpp, v);
        }
}

const uint32_t* rgbPicture(const Surface& s, std::vector<uint32_t>& scratch, int* pitch) {
    if (isRgb32(s.layout())) {
        *pitch = s.pitch();
        return reinterpret_cast<const uint32_t*>(s.row(0));
    }
    scratch.resize(static_cast<size_t>(s.width()) * s.height());
    std::unique_ptr<Surface> rows = Surface::view(reinterpret_cast<uint8_t*>(scratch.data()), s.width(), s.height(),
                                                  s.width() * 4, PixelLayout::x8r8g8b8());
    if (!rows) return nullptr;
    rows->blit(rows->bounds(), s, s.bounds());
    *pitch = rows->pitch();
    return scratch.data();
}

Surface::Surface(int width, int height, int pitch, const PixelLayout& layout)
    : width_(width), height_(height), pitch_(pitch), layout_(layout), codec_(codecFor(layout)) {}

std::unique_ptr<Surface> Surface::create(int width, int height, const PixelLayout& layout) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !codecFor(layout)) return nullptr;
    const int pitch = (width * layout.bytesPerPixel() + 3) & ~3;
    std::unique_ptr<Surface> s(new Surface(width, height, pitch, layout));
    try {
        s->storage_.resize(static_cast<size_t>(pitch) * height);
    } catch (const std::bad_alloc&) {
        return nullptr;  // more than the address space holds
    }
    s->pixels_ = s->storage_.data();
    return s;
}

std::unique_ptr<Surface> Surface::view(uint8_t* pixels, int width, int height, int pitch,
                                       const PixelLayout& layout) {
    if (!pixels || width <= 0 || height <= 0 || !codecFor(layout)) return nullptr;
    if (pitch < width * layout.bytesPerPixel()) return nullptr;
    std::unique_ptr<Surface> s(new Surface(width, height, pitch, layout));
    s->pixels_ = pixels;
    return s;
}

LockedPixels Surface::lock() {
    ++locks_;
    return {pixels_, pitch_};
}

void Surface::unlock() {
    if (locks_ > 0) --locks_;
}

bool Surface::fill(const Rect& r, uint32_t pixel) {
    if (!inside(r, *this)) return false;
    if (r.empty()) return true;
    const int bpp = layout_.bytesPerPixel();
    fillRows(row(r.y) + r.x * bpp, pitch_, r.w, r.h, bpp, pixel);
    return true;
}

bool Surface::blit(const Rect& dst, const Surface& src, const Rect& sr, std::optional<uint32_t> colorKey) {
    if (!inside(dst, *this) || !inside(sr, src)) return false;
    if (dst.empty() || sr.empty()) return true;
    const int dbpp = layout_.bytesPerPixel();
    const int sbpp = src.layout_.bytesPerPixel();
    const bool sameLayout = layout_ == src.layout_;
    const bool stretched = dst.w != sr.w || dst.h != sr.h;

    uint8_t* d = row(dst.y) + dst.x * dbpp;
    const uint8_t* s = src.row(sr.y) + sr.x * sbpp;
    if (sameLayout && !stretched && !colorKey) {
        copyRows(d, pitch_, s, src.pitch_, dst.w, dst.h, dbpp);
        return true;
    }
    if (sameLayout && !stretched && colorKey && &src != this) {
        copyKeyedRows(d, pitch_, s, src.pitch_, dst.w, dst.h, dbpp, *colorKey, 0xFFFFFFFFu);
        return true;
    }
    if (!stretched && !colorKey && src.layout_ == PixelLayout::r8g8b8() && layout_ == PixelLayout::x8r8g8b8() &&
        &src != this) {
        rgb24ToRgb32Rows(d, pitch_, s, src.pitch_, dst.w, dst.h);
        return true;
    }

    // A copy of the source when it overlaps the destination.
    std::unique_ptr<Surface> copy;
    const Surface* from = &src;
    Rect fromRect = sr;
    if (&src == this) {
        copy = create(sr.w, sr.h, src.layout_);
        if (!copy) return false;
        copy->blit(copy->bounds(), src, sr);
        from = copy.get();
        fromRect = copy->bounds();
    }

    const uint32_t keyMask = sbpp == 4 ? 0xFFFFFFFFu : (1u << (sbpp * 8)) - 1;
    const uint32_t key = colorKey.value_or(0) & keyMask;
    // Source byte offset of each destination column, worked out once.
    std::vector<int> columns(dst.w);
    for (int x = 0; x < dst.w; ++x)
        columns[x] = (fromRect.x + static_cast<int>(static_cast<int64_t>(x) * fromRect.w / dst.w)) * sbpp;
    for (int y = 0; y < dst.h; ++y) {
        const int sy = fromRect.y + static_cast<int>(static_cast<int64_t>(y) * fromRect.h / dst.h);
        const uint8_t* srow = from->row(sy);
        uint8_t* drow = row(dst.y + y) + dst.x * dbpp;
        for (int x = 0; x < dst.w; ++x, drow += dbpp) {
            const uint8_t* sp = srow + columns[x];
            const uint32_t raw = loadPixel(sp, sbpp);
            if (colorKey && raw == key) continue;
            if (sameLayout) {
                storePixel(drow, dbpp, raw);
            } else {
                codec_.plot(drow, from->codec_.point(sp));
            }
        }
    }
    return true;
}

bool Surface::ownPixels() {
    if (locks_) return false;
    if (pixels_ == storage_.data() && !storage_.empty()) return true;
    const int pitch = (width_ * layout_.bytesPerPixel() + 3) & ~3;
    ZeroedBytes copy(static_cast<size_t>(pitch) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(copy.data() + static_cast<size_t>(y) * pitch, row(y), static_cast<size_t>(width_) * layout_.bytesPerPixel());
    storage_.swap(copy);
    pixels_ = storage_.data();
    pitch_ = pitch;
    return true;
}

bool Surface::moveTo(uint8_t* pixels, int pitch) {
    const size_t rowBytes = static_cast<size_t>(width_) * layout_.bytesPerPixel();
    if (locks_ || !pixels || pitch < 0 || static_cast<size_t>(pitch) < rowBytes) return false;
    for (int y = 0; y < height_; ++y) std::memcpy(pixels + static_cast<size_t>(y) * pitch, row(y), rowBytes);
    ZeroedBytes().swap(storage_);
    pixels_ = pixels;
    pitch_ = pitch;
    return true;
}

bool Surface::swapPixels(Surface& other) {
    if (other.width_ != width_ || other.height_ != height_ || !(other.layout_ == layout_)) return false;
    std::swap(storage_, other.storage_);
    std::swap(pixels_, other.pixels_);
    std::swap(pitch_, other.pitch_);
    return true;
}

bool Surface::createMipChain() {
    Surface* level = this;
    while (level->width_ > 1 || level->height_ > 1) {
        level->subLevel_ = create(std::max(1, level->width_ / 2), std::max(1, level->height_ / 2), layout_);
        if (!level->subLevel_) return false;
        level = level->subLevel_.get();
    }
    return true;
}

bool Surface::createCubeFaces() {
    for (auto& face : otherFaces_) {
        face = create(width_, height_, layout_);
        if (!face || (subLevel_ && !face->createMipChain())) return false;
    }
    return true;
}

Surface* Surface::cubeFace(CubeFace face) {
    if (face == kPositiveX) return this;
    if (face < kPositiveX || face > kNegativeZ) return nullptr;
    return otherFaces_[face - 1].get();
}

GammaRamp GammaRamp::identity() {
    GammaRamp g;
    for (int i = 0; i < 256; ++i) g.red[i] = g.green[i] = g.blue[i] = static_cast<uint16_t>(i * 257);
    return g;
}

bool GammaRamp::isIdentity() const {
    for (int i = 0; i < 256; ++i) {
        const uint16_t v = static_cast<uint16_t>(i * 257);
        if (red[i] != v || green[i] != v || blue[i] != v) return false;
    }
    return true;
}

}  // namespace host
