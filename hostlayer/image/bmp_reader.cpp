/*
 * Decodes BMP data with a 108- or 124-byte info header into 32-bit ARGB pixels. The main reader
 * parses the header, settles the channel masks, loads the palette and checks that the pixel data
 * suffices before it allocates anything the size of the picture. Palette pictures are decoded to
 * one index a pixel first and coloured at the end; deeper pixels go straight to ARGB through the
 * masks. The steps share one Header, whose masks and height are rewritten on the way, so their
 * order matters.
 */
#include "hostlayer/image/bmp_reader.h"

#include <cstdint>

#include "hostlayer/base/byte_reader.h"

namespace host {
namespace {

constexpr uint32_t kFileHeader = 14;
enum Compression : uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Header {
    uint32_t pixelsAt = 0, headerSize = 0;
    int32_t width = 0, height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0, colours = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
};

// One mask's bits scaled to 0..255.
class Channel {
public:
    // A zero mask returns early with max_ at 0, because the loop would find no set bit to stop at.
    // For 0x7C00 the loop stops at shift_ 10 and max_ becomes 31.
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (!mask) return;
        while (!((mask_ >> shift_) & 1)) ++shift_;
        max_ = mask_ >> shift_;
    }
    bool present() const { return max_ != 0; }
    // Call only when present(), since max_ is the divisor. Adding half of max_ rounds to the
    // nearest value: under mask 0x7C00 a field of 16 gives (16 * 255 + 15) / 31 = 132, and 31
    // gives 255. The 64-bit product cannot overflow even for a full 32-bit mask.
    uint32_t of(uint32_t pixel) const {
        const uint64_t v = (pixel & mask_) >> shift_;
        return static_cast<uint32_t>((v * 255 + max_ / 2) / max_ & 255);
    }

private:
    uint32_t mask_;
    int shift_ = 0;
    uint64_t max_ = 0;
};

// The single reads go unchecked and in.ok() answers for all of them at the end, so the fields
// count only after true. The "BM" signature is not tested here.
bool readHeader(ByteCursor& in, Header& h) {
    uint32_t skipped;
    uint16_t planes;
    in.skip(10);
    in.readU32(h.pixelsAt);
    in.readU32(h.headerSize);
    in.readI32(h.width);
    in.readI32(h.height);
    in.readU16(planes);
    in.readU16(h.bitsPerPixel);
    in.readU32(h.compression);
    in.skip(12);  // image size, resolution
    in.readU32(h.colours);
    in.readU32(skipped);
    for (uint32_t& mask : h.masks) in.readU32(mask);
    return in.ok() && (h.headerSize == 108 || h.headerSize == 124);
}

// The masks that the encoding implies.
bool chooseMasks(Header& h) {
    const int bits = h.bitsPerPixel;
    // Only the bit-field encodings keep the file's masks. The others get fixed ones with an alpha
    // mask of 0, so such a picture has no alpha whatever the header held.
    if (h.compression != kBitFields && h.compression != kAlphaBitFields) {
        const uint32_t five[] = {0x7C00, 0x03E0, 0x001F, 0}, eight[] = {0xFF0000, 0xFF00, 0xFF, 0};
        for (int i = 0; i < 4; ++i) h.masks[i] = bits == 16 ? five[i] : eight[i];
    }
    switch (h.compression) {
    case kPlain: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields:
    case kAlphaBitFields: return bits == 16 || bits == 32;
    default: return false;  // embedded JPEG or PNG data, and unknown ones
    }
}

// The palette after the info header; at most as many entries as the pixels
// can name.
bool readPalette(ByteCursor& in, const Header& h, std::vector<uint32_t>& palette) {
    // Deeper pixels carry their own colours, so the palette stays empty for them.
    if (h.bitsPerPixel > 8) return true;
    const uint32_t most = 1u << h.bitsPerPixel;
    // A count of 0 stands for a full palette and a larger one is cut: at 4 bits, 0 and 300 both
    // give 16 entries, while 10 gives 10.
    const uint32_t count = h.colours == 0 || h.colours > most ? most : h.colours;
    if (!in.fits(count, 4)) return false;
    palette.resize(count);
    for (uint32_t& entry : palette) {
        uint32_t bgrx = 0;
        in.readU32(bgrx);
        // The fourth byte of an entry is dropped, not taken as alpha; palette colours are opaque.
        entry = 0xFF000000u | (bgrx & 0xFFFFFF);
    }
    return in.ok();
}

// Run-length coded indices, bottom row first in the data. Pixels that no
// run reaches keep index 0; runs past the right edge are dropped. Without
// indices, only checks that the data is whole.
bool decodeRle(ByteCursor in, const Header& h, std::vector<uint8_t>* indices) {
    // The cursor is a copy, so the checking pass and the painting pass both start at the same
    // byte.
    const bool fourBit = h.compression == kRle4;
    int64_t x = 0, row = 0;
    const auto put = [&](uint8_t index) {
        // Runs and jumps can carry x and row past the edges, so every write is guarded here. x
        // advances even when nothing is written, which keeps the position right for the codes that
        // follow.
        if (indices && x < h.width && row < h.height)
            (*indices)[(h.height - 1 - row) * static_cast<size_t>(h.width) + x] = index;
        ++x;
    };
    // Stops at the end code or once the rows are used up. Each round consumes at least two bytes,
    // so damaged data cannot keep it going forever.
    while (row < h.height) {
        uint8_t count = 0, value = 0;
        if (!in.readU8(count) || !in.readU8(value)) return false;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its byte, high half first: count 5 with
            // value 0x1A gives 1, 10, 1, 10, 1.
            for (int i = 0; i < count; ++i) put(fourBit ? (i & 1 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            uint8_t dx = 0, dy = 0;
            if (!in.readU8(dx) || !in.readU8(dy)) return false;
            x += dx, row += dy;
        } else {
            // Literal pixels are padded to an even number of bytes. Five 4-bit pixels need 3 bytes
            // and take 4; three 8-bit pixels take 4 as well.
            const size_t bytes = fourBit ? (value + 1u) / 2 : value;
            ByteCursor literal = in.take(bytes + (bytes & 1));
            if (!literal.ok()) return false;
            for (int i = 0; i < value; ++i) {
                const uint8_t b = literal.here()[fourBit ? i / 2 : i];
                put(fourBit ? (i & 1 ? b & 15 : b >> 4) : b);
            }
        }
    }
    return true;
}

uint64_t rowBytesOf(const Header& h) {
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so (120 +
    // 31) / 32 * 4 = 16 bytes.
    return (static_cast<uint64_t>(h.width) * h.bitsPerPixel + 31) / 32 * 4;
}

// Rows of whole bytes, each padded to four; the file's row order. The
// caller checked that they are all there.
void decodeRows(ByteCursor in, const Header& h, bool topDown, Picture& out, std::vector<uint8_t>& indices) {
    const uint64_t rowBytes = rowBytesOf(h);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    const int bits = h.bitsPerPixel;
    for (int r = 0; r < h.height; ++r) {
        const uint8_t* row = in.here() + r * rowBytes;
        const size_t y = topDown ? r : h.height - 1 - r;
        for (int x = 0; x < h.width; ++x) {
            const size_t at = y * h.width + x;
            if (bits <= 8) {
                const int bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shifted by 8 - 4 - 4 = 0, which is its low half.
                indices[at] = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            } else if (bits == 24) {
                const uint8_t* p = row + 3 * x;
                out.argb[at] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
            } else {
                const uint8_t* p = row + (bits / 8) * x;
                const uint32_t v = bits == 16 ? p[0] | p[1] << 8 : p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
                // A missing alpha mask means opaque, while a missing colour mask below gives 0 for
                // that channel.
                const uint32_t a = alpha.present() ? alpha.of(v) : 255;
                out.argb[at] = a << 24 | (red.present() ? red.of(v) : 0) << 16 |
                               (green.present() ? green.of(v) : 0) << 8 | (blue.present() ? blue.of(v) : 0);
            }
        }
    }
}

}  // namespace

bool isMaskedHeaderBmp(const uint8_t* data, size_t size) {
    ByteCursor in(data, size);
    Header h;
    return size >= 2 && data[0] == 'B' && data[1] == 'M' && readHeader(in, h);
}

bool readMaskedHeaderBmpSize(const uint8_t* data, size_t size, int& width, int& height) {
    ByteCursor in(data, size);
    Header h;
    // INT32_MIN has no positive counterpart in an int, so it is refused before the negation below.
    if (!isMaskedHeaderBmp(data, size) || !readHeader(in, h) || h.height == INT32_MIN) return false;
    width = h.width, height = h.height < 0 ? -h.height : h.height;
    return true;
}

bool readMaskedHeaderBmp(const uint8_t* data, size_t size, int maxSide, Picture& out) {
    ByteCursor in(data, size);
    Header h;
    if (!readHeader(in, h) || !chooseMasks(h)) return false;
    const bool topDown = h.height < 0;
    if (topDown && (h.compression == kRle8 || h.compression == kRle4)) return false;
    // Widened before negating, so that INT32_MIN gives a valid number for sidesFit to judge. From
    // here on h.height is positive and topDown alone holds the row order.
    const int64_t height = topDown ? -static_cast<int64_t>(h.height) : h.height;
    if (!sidesFit(h.width, height, maxSide)) return false;
    h.height = static_cast<int32_t>(height);

    std::vector<uint32_t> palette;
    if (!in.seek(kFileHeader + h.headerSize) || !readPalette(in, h, palette)) return false;
    // A cursor of its own, because the header says where the pixels start and that need not be
    // right after the palette.
    ByteCursor pixels(data, size);
    if (!pixels.seek(h.pixelsAt)) return false;
    // The sides are set before the data checks below, so a false return can leave them changed
    // without matching pixels.
    out.width = h.width;
    out.height = h.height;
    out.hasAlpha = h.masks[3] != 0;
    const size_t count = static_cast<size_t>(h.width) * h.height;
    // The data must be able to fill the picture before it is allocated:
    // every row of plain data, and for run-length data whole runs, of which
    // each pair of bytes paints at most 255 pixels.
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // 255 pixels for two bytes is just under 128 a byte, hence the factor. The decodeRle call
    // without indices then walks the codes before any buffer exists.
    if (rle ? !countFits(count, 1, pixels.remaining() * uint64_t{128}) || !decodeRle(pixels, h, nullptr)
            : !pixels.fits(h.height, rowBytesOf(h)))
        return false;
    std::vector<uint8_t> indices(h.bitsPerPixel <= 8 ? count : 0);
    // The result needs no check: the same bytes passed the same walk above.
    if (rle) decodeRle(pixels, h, &indices);
    out.argb.assign(count, 0xFF000000u);
    if (!rle) decodeRows(pixels, h, topDown, out, indices);
    if (h.bitsPerPixel <= 8) paintIndices(indices, palette, out);
    return true;
}

}  // namespace host
