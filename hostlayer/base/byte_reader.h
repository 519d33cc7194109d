#pragma once
// The toolkit every reader of untrusted files builds on: a cursor over bytes
// whose reads never pass the end and report whether they succeeded (a failed
// read leaves the cursor failed, so the caller ends its chunk or object),
// counts checked against the bytes left in 64-bit arithmetic before anything
// is allocated, a cap on nesting depth, and float-to-int conversion that is
// defined for every float.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Little-endian reads over [data, data + size).
class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    // False once a read or skip went past the end.
    bool ok() const { return ok_; }
    const uint8_t* here() const { return data_ + pos_; }

    bool readU8(uint8_t& out);
    bool readU16(uint16_t& out);
    bool readU32(uint32_t& out);
    bool readI16(int16_t& out);
    bool readI32(int32_t& out);
    bool readF32(float& out);
    bool readF64(double& out);
    bool readBytes(void* out, size_t n);
    bool skip(uint64_t n);
    // Moves to an absolute offset inside the bytes.
    bool seek(uint64_t offset);
    // Bytes up to a 0 byte (consumed, not kept); at most maxKept are kept,
    // the rest of the text is stepped over. Fails without a terminator.
    bool readCString(std::string& out, size_t maxKept);
    // A cursor over the next n bytes, which this one steps over; a failed
    // cursor when fewer remain.
    ByteCursor take(uint64_t n);
    // Whether count items of at least bytesEach bytes can follow.
    bool fits(uint64_t count, uint64_t bytesEach) const;
    void fail() { ok_ = false; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Whether count items of bytesEach bytes fit in `available` bytes, computed
// without overflow.
inline bool countFits(uint64_t count, uint64_t bytesEach, uint64_t available) {
    return bytesEach == 0 ? count <= available : count <= available / bytesEach;
}

// Truncation toward zero; NaN gives 0 and values beyond the int range the
// nearest end of it.
int floatToInt(double value);
// The same, then held to [low, high].
int floatToIntClamped(double value, int low, int high);

// Nesting depth of frames, nodes and chunks: deeper levels are not entered.
constexpr int kMaxReaderDepth = 64;

// Counts one level of nesting while it lives; entered() is false once the
// depth passed the cap, and the caller then reads nothing at that level.
class DepthGuard {
public:
    DepthGuard(int& depth, int cap = kMaxReaderDepth) : depth_(depth) { entered_ = ++depth_ <= cap; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool entered() const { return entered_; }

private:
    int& depth_;
    bool entered_;
};

}  // namespace host
