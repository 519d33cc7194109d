/*
 * Decodes IFF pictures, stored as bit planes or as a byte a pixel, into 32-bit ARGB. A walk over
 * the chunks gathers header, palette and view mode until the body chunk arrives, and the body is
 * decoded with what was seen up to then. Body bytes pass through a run reader a row at a time, are
 * put together into pixel values, and become colours through the palette, hold-and-modify or
 * direct 24-bit colour. The body is read twice: once to prove that it is whole, then to paint.
 */
#include "hostlayer/image/ilbm_reader.h"

#include <cstring>

#include "hostlayer/base/byte_reader.h"

namespace host {
namespace {

// IFF numbers are big-endian.
bool readBig(ByteCursor& in, uint32_t& out, int bytes) {
    // Takes at most 4 bytes. The bytes 01 40 give 0x0140 = 320; a failed read leaves `out` as it
    // was.
    uint8_t b[4];
    if (!in.readBytes(b, bytes)) return false;
    out = 0;
    for (int i = 0; i < bytes; ++i) out = out << 8 | b[i];
    return true;
}

enum Masking : uint8_t { kMaskPlane = 1, kClearColour = 2 };
// Bits of the view mode, which comes from the CAMG chunk and is 0 without one.
constexpr uint32_t kHoldAndModify = 0x800, kHalfBright = 0x80;

struct Header {
    uint32_t width = 0, height = 0, planes = 0, masking = 0, compression = 0, clearColour = 0;
};

// The cursor is a copy, so the caller's chunk does not move. Reads are checked together at the
// end, and only plain (0) and ByteRun1 (1) bodies are accepted.
bool readHeader(ByteCursor in, Header& h) {
    uint32_t ignored;
    readBig(in, h.width, 2);
    readBig(in, h.height, 2);
    readBig(in, ignored, 4);  // position
    readBig(in, h.planes, 1);
    readBig(in, h.masking, 1);
    readBig(in, h.compression, 1);
    readBig(in, ignored, 1);
    readBig(in, h.clearColour, 2);
    return in.ok() && h.compression <= 1;
}

// Bytes of the body; a ByteRun1 run may cross rows.
class RunReader {
public:
    // Keeps a reference to the cursor and advances it, so the cursor must outlive the reader.
    RunReader(ByteCursor& in, bool coded) : in_(in), coded_(coded) {}
    bool fill(uint8_t* out, size_t n) {
        if (!coded_) return in_.readBytes(out, n);
        for (size_t i = 0; i < n;) {
            // A new control byte is read only when the last run is used up. The run's state lives
            // in the members, so that the next fill() resumes a run that the end of a row
            // interrupted.
            if (left_ == 0) {
                uint8_t c = 0;
                if (!in_.readU8(c)) return false;
                if (c == 0x80) continue;  // no operation
                literal_ = c < 0x80;
                // Below 0x80 the control byte announces c + 1 literal bytes, above it 257 - c
                // copies of one byte: 0x02 means 3 literals, 0xFE means 3 copies.
                left_ = literal_ ? c + 1u : 257u - c;
                if (!literal_ && !in_.readU8(value_)) return false;
                continue;
            }
            if (literal_ && !in_.readU8(value_)) return false;
            out[i++] = value_;
            --left_;
        }
        return true;
    }

private:
    ByteCursor& in_;
    bool coded_;
    bool literal_ = false;
    unsigned left_ = 0;
    uint8_t value_ = 0;
};

// A hold-and-modify pixel: a palette colour, or the one before with the top
// bits of one channel changed (4 of them in HAM6, 6 in HAM8), as the display
// hardware does.
uint32_t holdAndModify(uint32_t value, int planes, uint32_t before, const std::vector<uint32_t>& palette) {
    // The two top bits of the value choose the action and the rest are its operand: 4 bits with 6
    // planes, 6 bits with 8.
    const int low = planes - 2;
    const uint32_t change = value & ((1u << low) - 1);
    const auto modify = [&](int shift) {
        // The channel's low bits stay as they were. With 6 planes, value 0x1A has action 1 and
        // operand 0xA, so after 0xFF123456 blue turns from 0x56 to 0xA6 and the pixel is
        // 0xFF1234A6.
        const uint32_t kept = (0xFFu >> low) << shift;
        return (before & ~(0xFFu << shift)) | (before & kept) | change << (shift + 8 - low);
    };
    switch (value >> low) {
    case 0: return change < palette.size() ? palette[change] : 0xFF000000u;
    case 1: return modify(0);
    case 2: return modify(16);
    default: return modify(8);
    }
}

// The palette is taken by value because the half-bright and clear-colour steps change it.
bool decodeBody(ByteCursor body, const Header& h, bool chunky, uint32_t viewMode, std::vector<uint32_t> palette,
                Picture& out) {
    const int planes = static_cast<int>(h.planes);
    const bool ham = (viewMode & kHoldAndModify) && !chunky && (planes == 6 || planes == 8);
    const bool trueColour = planes == 24 && !chunky;
    if (!(trueColour || (planes >= 1 && planes <= 8))) return false;
    if ((viewMode & kHalfBright) && !chunky && planes == 6) {
        // Exactly 32 base colours are needed, so that value 32 + i names the half-bright copy of
        // colour i; missing ones are opaque black.
        palette.resize(32, 0xFF000000u);
        // Clearing each channel's lowest bit before the shift keeps it from spilling into the
        // channel below: 0xFF8001 becomes 0xFE8000, then 0x7F4000.
        for (int i = 0; i < 32; ++i) palette.push_back(0xFF000000u | (palette[i] & 0xFEFEFE) >> 1);
    }
    const bool maskPlane = h.masking == kMaskPlane && !chunky;
    // Done after the half-bright colours are added, so that the clear colour may be one of those.
    // Only pictures whose pixels are plain palette indices use it.
    if (h.masking == kClearColour && !trueColour && !ham && h.clearColour < palette.size()) {
        palette[h.clearColour] &= 0x00FFFFFFu;
        out.hasAlpha = true;
    }
    out.hasAlpha |= maskPlane;

    // Each plane's row is padded to 16 bits, so 20 pixels take 4 bytes. A byte-a-pixel row is
    // padded to an even length, so 5 pixels take 6.
    const size_t planeBytes = chunky ? (h.width + 1) / 2 * 2 : (h.width + 15) / 16 * 2;
    // A mask plane adds one more plane to every row: 4 planes of 4 bytes with a mask make 20
    // bytes.
    const size_t rowBytes = chunky ? planeBytes : planeBytes * (planes + maskPlane);
    // A ByteRun1 run of at most 128 bytes takes two: a picture larger than
    // that cannot be there.
    if (!countFits(uint64_t(rowBytes) * h.height, 1, body.remaining() * uint64_t(h.compression ? 64 : 1)))
        return false;
    // Every row is there before the picture is allocated.
    {
        // The probe is a copy, which leaves `body` at its start for the painting pass.
        ByteCursor probe = body;
        RunReader runs(probe, h.compression == 1);
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < h.height; ++y)
            if (!runs.fill(row.data(), row.size())) return false;
    }
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    out.argb.assign(size_t(h.width) * h.height, 0xFF000000u);
    RunReader runs(body, h.compression == 1);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < h.height; ++y) {
        if (!runs.fill(row.data(), row.size())) return false;
        uint32_t* pixels = &out.argb[size_t(y) * h.width];
        // Each row starts afresh from colour 0, so a hold-and-modify pixel at the left edge does
        // not depend on the row above.
        uint32_t before = palette.empty() ? 0xFF000000u : palette[0];
        for (uint32_t x = 0; x < h.width; ++x) {
            const uint32_t value = chunky ? row[x] : bitPlanesValue(row.data(), planeBytes, planes, x);
            if (trueColour) {
                // The first 8 planes are red and the last 8 blue, so red and blue trade places:
                // 0x332211 becomes 0xFF112233.
                pixels[x] = 0xFF000000u | (value & 0xFF) << 16 | (value & 0xFF00) | value >> 16;
            } else if (ham) {
                pixels[x] = before = holdAndModify(value, planes, before, palette);
            } else {
                pixels[x] = value < palette.size() ? palette[value] : 0xFF000000u;
            }
            // The mask plane lies behind the colour planes, and a 0 bit in it clears the pixel's
            // alpha. Only the stored pixel changes; `before` stays opaque for the next
            // hold-and-modify pixel.
            if (maskPlane && !bitPlanesValue(row.data() + planes * planeBytes, 0, 1, x)) pixels[x] &= 0x00FFFFFFu;
        }
    }
    return true;
}

}  // namespace

bool isIlbmData(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "FORM", 4) == 0 &&
           (std::memcmp(data + 8, "ILBM", 4) == 0 || std::memcmp(data + 8, "PBM ", 4) == 0);
}

namespace {

// The chunks of the FORM, in order; failed once one is cut short.
class ChunkWalk {
public:
    ChunkWalk(const uint8_t* data, size_t size) : file_(data, size) {
        uint32_t formSize = 0;
        file_.skip(4);
        readBig(file_, formSize, 4);
        // The walk is confined to the length that the FORM states, so bytes after it are not taken
        // for chunks. The skip passes the four-letter picture type.
        form_ = file_.take(formSize);
        form_.skip(4);
    }
    bool next(char (&id)[4], ByteCursor& chunk) {
        uint32_t length = 0;
        if (!form_.ok() || form_.remaining() < 8) return false;
        form_.readBytes(id, 4);
        readBig(form_, length, 4);
        chunk = form_.take(length);
        if (length & 1) form_.skip(1);  // chunks are padded to even lengths
        // Only the chunk's own state counts here, so a last chunk of odd length is still delivered
        // when its padding byte is absent.
        return chunk.ok();
    }

private:
    ByteCursor file_, form_;
};

}  // namespace

bool readIlbmSize(const uint8_t* data, size_t size, int& width, int& height) {
    // The signature is not tested here; callers use isIlbmData first.
    ChunkWalk walk(data, size);
    char id[4];
    ByteCursor chunk;
    Header h;
    while (walk.next(id, chunk)) {
        if (std::memcmp(id, "BMHD", 4) != 0) continue;
        if (!readHeader(chunk, h)) return false;
        width = static_cast<int>(h.width), height = static_cast<int>(h.height);
        return true;
    }
    return false;
}

bool readIlbmPicture(const uint8_t* data, size_t size, int maxSide, Picture& out) {
    if (!isIlbmData(data, size)) return false;
    const bool chunky = data[8] == 'P';
    ChunkWalk walk(data, size);
    char id[4];
    ByteCursor chunk;
    Header h;
    bool haveHeader = false;
    uint32_t viewMode = 0;
    std::vector<uint32_t> palette;
    while (walk.next(id, chunk)) {
        if (std::memcmp(id, "BMHD", 4) == 0) {
            if (!readHeader(chunk, h)) return false;
            haveHeader = true;
        } else if (std::memcmp(id, "CMAP", 4) == 0) {
            palette.clear();
            // An incomplete last entry is ignored, and entries past 256 are dropped, as an index
            // has at most 8 bits.
            for (size_t i = 0; i < chunk.size() / 3 && i < 256; ++i) {
                const uint8_t* c = chunk.here() + 3 * i;
                palette.push_back(0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]);
            }
        } else if (std::memcmp(id, "CAMG", 4) == 0) {
            readBig(chunk, viewMode, 4);
        } else if (std::memcmp(id, "BODY", 4) == 0) {
            // The body ends the walk, so the header must come before it, and a palette or view
            // mode after it has no effect. The sides are checked before decodeBody computes sizes
            // from them.
            if (!haveHeader || !sidesFit(h.width, h.height, maxSide)) return false;
            return decodeBody(chunk, h, chunky, viewMode, palette, out);
        }
    }
    return false;
}

}  // namespace host
