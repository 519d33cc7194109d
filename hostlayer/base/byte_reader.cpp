/*
 * Decodes little-endian numbers, strings and sub-ranges from a byte buffer. The numeric reads all
 * go through readBytes, which checks the bytes left before it copies and advances; skip, seek,
 * readCString and take make the same kind of check themselves. A failure clears ok_, which no
 * method sets again, so a caller can run a series of reads and test the result once.
 */
#include "hostlayer/base/byte_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace host {

bool ByteCursor::readBytes(void* out, size_t n) {
    // Comparing n with the bytes left, instead of adding it to pos_, keeps a huge n from wrapping
    // around.
    if (!ok_ || n > remaining()) {
        ok_ = false;
        return false;
    }
    // A default cursor holds a null pointer, which memcpy must not get even for zero bytes.
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

bool ByteCursor::readU8(uint8_t& out) {
    return readBytes(&out, 1);
}

bool ByteCursor::readU16(uint16_t& out) {
    uint8_t b[2];
    if (!readBytes(b, 2)) return false;
    out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ByteCursor::readU32(uint32_t& out) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    // Each byte is widened first, since b[3] << 24 as an int could reach the sign bit.
    out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ByteCursor::readI16(int16_t& out) {
    uint16_t u;
    if (!readU16(u)) return false;
    out = static_cast<int16_t>(u);
    return true;
}

bool ByteCursor::readI32(int32_t& out) {
    uint32_t u;
    if (!readU32(u)) return false;
    out = static_cast<int32_t>(u);
    return true;
}

bool ByteCursor::readF32(float& out) {
    uint32_t u;
    if (!readU32(u)) return false;
    std::memcpy(&out, &u, 4);
    return true;
}

bool ByteCursor::readF64(double& out) {
    uint32_t lo, hi;
    // The low word comes first; if only the high one is missing, its four predecessors stay
    // consumed.
    if (!readU32(lo) || !readU32(hi)) return false;
    const uint64_t u = static_cast<uint64_t>(hi) << 32 | lo;
    std::memcpy(&out, &u, 8);
    return true;
}

bool ByteCursor::skip(uint64_t n) {
    if (!ok_ || n > remaining()) {
        ok_ = false;
        return false;
    }
    pos_ += static_cast<size_t>(n);
    return true;
}

bool ByteCursor::seek(uint64_t offset) {
    // An offset equal to size_ is allowed and leaves the cursor at the end.
    if (!ok_ || offset > size_) {
        ok_ = false;
        return false;
    }
    pos_ = static_cast<size_t>(offset);
    return true;
}

bool ByteCursor::readCString(std::string& out, size_t maxKept) {
    out.clear();
    if (!ok_) return false;
    const void* end = std::memchr(data_ + pos_, 0, remaining());
    if (!end) {
        ok_ = false;
        return false;
    }
    // With "abc" and its terminator ahead and maxKept 2, out becomes "ab" and pos_ moves by 4.
    const size_t length = static_cast<const uint8_t*>(end) - (data_ + pos_);
    out.assign(reinterpret_cast<const char*>(data_ + pos_), length < maxKept ? length : maxKept);
    pos_ += length + 1;
    return true;
}

ByteCursor ByteCursor::take(uint64_t n) {
    ByteCursor part;
    if (!ok_ || n > remaining()) {
        ok_ = false;
        part.ok_ = false;
        return part;
    }
    // The part counts positions from 0, and a failed read in it leaves this cursor usable.
    part = ByteCursor(data_ + pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return part;
}

bool ByteCursor::fits(uint64_t count, uint64_t bytesEach) const {
    return ok_ && countFits(count, bytesEach, remaining());
}

int floatToInt(double value) {
    if (std::isnan(value)) return 0;
    // Both ends are tested before the cast, because converting an out-of-range double to int is
    // undefined.
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int floatToIntClamped(double value, int low, int high) {
    const int n = floatToInt(value);
    return n < low ? low : n > high ? high : n;
}

}  // namespace host
