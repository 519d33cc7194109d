#include "hostlayer/image/pcx_reader.h"

#include <cstring>
#include <vector>

#include "hostlayer/base/byte_reader.h"

namespace host {
namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kTrailingPalette = 769;  // a marker byte, then 256 colours

struct Header {
    uint8_t encoding = 0, bitsPerPixel = 0, planes = 0;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, bytesPerLine = 0;
    uint8_t palette[48] = {};
};

bool readHeader(ByteCursor& in, Header& h) {
    uint8_t maker = 0, version = 0;
    in.readU8(maker);
    in.readU8(version);
    in.readU8(h.encoding);
    in.readU8(h.bitsPerPixel);
    in.readU16(h.xMin);
    in.readU16(h.yMin);
    in.readU16(h.xMax);
    in.readU16(h.yMax);
    in.skip(4);  // resolution
    in.readBytes(h.palette, sizeof h.palette);
    in.skip(1);
    in.readU8(h.planes);
    in.readU16(h.bytesPerLine);
    in.seek(kHeaderBytes);
    return in.ok() && maker == 0x0A && version <= 5 && version != 1 && h.encoding <= 1;
}

// Bytes of the coded pixel data; a run (a count byte with its top two bits
// set, then the value) may cross rows.
class RunReader {
public:
    RunReader(ByteCursor& in, bool coded) : in_(in), coded_(coded) {}
    bool fill(uint8_t* out, size_t n) {
        if (!coded_) return in_.readBytes(out, n);
        for (size_t i = 0; i < n;) {
            if (left_ == 0) {
                uint8_t c = 0;
                if (!in_.readU8(c)) return false;
                left_ = 1, value_ = c;
                if ((c & 0xC0) == 0xC0 && (left_ = c & 0x3F, !in_.readU8(value_))) return false;
                continue;
            }
            out[i++] = value_;
            --left_;
        }
        return true;
    }

private:
    ByteCursor& in_;
    bool coded_;
    unsigned left_ = 0;
    uint8_t value_ = 0;
};

// The colours that palette indices name, for the layouts with an index;
// empty when an 8-bit picture's 256 colours are not after its pixels, which
// end at pixelsEnd.
std::vector<uint32_t> paletteOf(const Header& h, const uint8_t* data, size_t size, size_t pixelsEnd) {
    std::vector<uint32_t> palette;
    const auto rgb = [](const uint8_t* p) { return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]; };
    const int bits = h.bitsPerPixel * h.planes;
    // Black and white, unless the header gives two colours.
    if (bits == 1 && std::memcmp(h.palette, h.palette + 3, 3) == 0) return {0xFF000000u, 0xFFFFFFFFu};
    if (bits < 8) {
        for (int i = 0; i < 16; ++i) palette.push_back(rgb(h.palette + 3 * i));
    } else if (size >= kTrailingPalette && pixelsEnd <= size - kTrailingPalette &&
               data[size - kTrailingPalette] == 0x0C) {
        for (int i = 0; i < 256; ++i) palette.push_back(rgb(data + size - 768 + 3 * i));
    }
    return palette;
}

// Where the coded rows end; 0 when the data runs out before the last row.
size_t pixelsEnd(ByteCursor in, bool coded, size_t lineBytes, int height) {
    std::vector<uint8_t> line(lineBytes);
    RunReader runs(in, coded);
    for (int y = 0; y < height; ++y)
        if (!runs.fill(line.data(), line.size())) return 0;
    return in.position();
}

}  // namespace

bool isPcxData(const uint8_t* data, size_t size) {
    ByteCursor in(data, size);
    Header h;
    return readHeader(in, h);
}

bool readPcxSize(const uint8_t* data, size_t size, int& width, int& height) {
    ByteCursor in(data, size);
    Header h;
    if (!readHeader(in, h) || h.xMax < h.xMin || h.yMax < h.yMin) return false;
    width = h.xMax - h.xMin + 1, height = h.yMax - h.yMin + 1;
    return true;
}

bool readPcxPicture(const uint8_t* data, size_t size, int maxSide, Picture& out) {
    ByteCursor in(data, size);
    Header h;
    int width = 0, height = 0;
    if (!readHeader(in, h) || !readPcxSize(data, size, width, height)) return false;
    const int bits = h.bitsPerPixel, planes = h.planes;
    const bool truecolour = bits == 8 && planes == 3;
    const bool indexed = (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4 || bits == 8) && planes == 1);
    if (!sidesFit(width, height, maxSide) || !(truecolour || indexed)) return false;
    if (h.bytesPerLine < (static_cast<uint64_t>(width) * bits + 7) / 8) return false;
    // A run of at most 63 bytes takes two: a picture larger than that
    // cannot be there.
    const uint64_t lineBytes = static_cast<uint64_t>(h.bytesPerLine) * planes;
    if (!countFits(lineBytes * height, 1, in.remaining() * uint64_t(h.encoding ? 32 : 1))) return false;

    // Every row is there before the picture is allocated.
    const size_t end = pixelsEnd(in, h.encoding == 1, lineBytes, height);
    if (end == 0) return false;
    const std::vector<uint32_t> palette = indexed ? paletteOf(h, data, size, end) : std::vector<uint32_t>();
    if (indexed && palette.empty()) return false;
    out.width = width;
    out.height = height;
    out.argb.resize(static_cast<size_t>(width) * height);
    std::vector<uint8_t> line(lineBytes);
    RunReader runs(in, h.encoding == 1);
    for (int y = 0; y < height; ++y) {
        if (!runs.fill(line.data(), line.size())) return false;
        uint32_t* row = &out.argb[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            if (truecolour) {
                row[x] = 0xFF000000u | line[x] << 16 | line[h.bytesPerLine + x] << 8 | line[2 * h.bytesPerLine + x];
                continue;
            }
            uint32_t index;
            if (bits == 1) {
                index = bitPlanesValue(line.data(), h.bytesPerLine, planes, x);
            } else {
                const int bit = x * bits;
                index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            }
            row[x] = index < palette.size() ? palette[index] : 0xFF000000u;
        }
    }
    return true;
}

}  // namespace host
