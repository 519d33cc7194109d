#pragma once
// One-bit masks of image frames for pixel-exact collisions: a bit per pixel,
// set where the pixel is solid; rows of (width + 31) / 32 + 1 words (the last
// always 0), the leftmost pixel of a word in its top bit.
#include <cstddef>
#include <cstdint>
#include <vector>

struct CollisionMask {
    int32_t width = 0, height = 0, words = 0;  // words per row
    std::vector<uint32_t> bits;

    CollisionMask() = default;  // not built: no bits
    CollisionMask(int32_t w, int32_t h);
    const uint32_t* row(int32_t y) const { return bits.data() + static_cast<size_t>(y) * words; }
    void set(int32_t x, int32_t y) { bits[static_cast<size_t>(y) * words + x / 32] |= 0x80000000u >> (x % 32); }
    bool test(int32_t x, int32_t y) const { return row(y)[x / 32] & (0x80000000u >> (x % 32)); }
    // Sets the words of row y that hold columns x0 to x1 (exclusive) from
    // solid(x), whether the pixel at column x is solid; columns from the
    // width on stay clear.
    template <class Solid>
    void setRow(int32_t y, int32_t x0, int32_t x1, Solid solid) {
        uint32_t* out = bits.data() + static_cast<size_t>(y) * words;
        for (int32_t word = x0 / 32; word * 32 < x1; ++word) {
            uint32_t value = 0;
            for (int32_t x = word * 32; x < word * 32 + 32; ++x) value = value << 1 | (x < width && solid(x) ? 1u : 0u);
            out[word] = value;
        }
    }
};

// Whether the solid pixels of two masks placed with their top-left corners
// at the given positions meet.
bool masksCollide(const CollisionMask& a, int32_t ax, int32_t ay, const CollisionMask& b, int32_t bx, int32_t by);
// Whether solid pixels of a mask placed at (x, y) lie in the rectangle.
bool maskHitsRect(const CollisionMask& m, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh);
