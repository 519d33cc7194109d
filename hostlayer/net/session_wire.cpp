/*
 * Turns integers, ids and names into little-endian bytes and back, whatever the processor's own
 * byte order. Writer builds each wider integer from two narrower ones, low half first, down to
 * single bytes. Reader's failure is sticky: once a read runs short, integers and ids come out as
 * zeros and names empty, so a caller can read a whole payload and check ok() afterwards.
 */
#include "hostlayer/net/session_wire.h"

#include <cstring>

namespace host::net::wire {

Writer& Writer::u8(uint8_t v) {
    data_.push_back(static_cast<char>(v));
    return *this;
}

Writer& Writer::u16(uint16_t v) {
    return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8));
}

Writer& Writer::u32(uint32_t v) {
    return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
}

Writer& Writer::u64(uint64_t v) {
    return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
}

Writer& Writer::bytes(const void* data, size_t n) {
    data_.append(static_cast<const char*>(data), n);
    return *this;
}

Writer& Writer::name(const std::string& v) {
    const size_t n = v.size() < kMaxName ? v.size() : kMaxName;
    u16(static_cast<uint16_t>(n));
    return bytes(v.data(), n);
}

bool Reader::take(void* out, size_t n) {
    // Subtracting cannot wrap, since pos_ never passes size_; pos_ + n might. A failed read leaves
    // pos_ where it was.
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

uint8_t Reader::u8() {
    uint8_t v;
    take(&v, 1);
    return v;
}

uint16_t Reader::u16() {
    uint8_t b[2];
    take(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t Reader::u32() {
    uint8_t b[4];
    take(b, 4);
    // b[3] is widened first: as an int, a top byte of 0x80 or more would be shifted into the sign
    // bit.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

uint64_t Reader::u64() {
    const uint64_t low = u32();
    return low | static_cast<uint64_t>(u32()) << 32;
}

InstanceId Reader::id() {
    InstanceId v;
    take(v.data(), v.size());
    return v;
}

std::string Reader::name() {
    const uint16_t n = u16();
    if (!ok_ || n > kMaxName || size_ - pos_ < n) {
        ok_ = false;
        return {};
    }
    std::string v(data_ + pos_, n);
    pos_ += n;
    return v;
}

std::string Reader::rest() {
    std::string v(data_ + pos_, size_ - pos_);
    pos_ = size_;
    return v;
}

std::string frame(Frame type, const std::string& payload) {
    Writer w;
    // 4 + 1 + 1 + 2 + 4 bytes make kHeaderSize, 12; the length counts the payload alone.
    w.bytes(kMagic, 4).u8(kVersion).u8(static_cast<uint8_t>(type)).u16(0).u32(static_cast<uint32_t>(payload.size()));
    return w.data() + payload;
}

HeaderCheck readHeader(std::string_view buffer, Header& header) {
    const size_t have = buffer.size() < kHeaderSize ? buffer.size() : kHeaderSize;
    // A wrong magic shows as soon as its bytes arrive.
    if (std::memcmp(buffer.data(), kMagic, have < 4 ? have : 4) != 0) return HeaderCheck::Bad;
    if (have < kHeaderSize) return HeaderCheck::Incomplete;
    Reader r(buffer.data() + 4, kHeaderSize - 4);
    const uint8_t version = r.u8();
    const uint8_t type = r.u8();
    const uint16_t reserved = r.u16();
    const uint32_t length = r.u32();
    if (version != kVersion || reserved != 0 || length > kMaxPayload) return HeaderCheck::Bad;
    // The type is not checked here: a byte that names no Frame still gives Good.
    header = {static_cast<Frame>(type), length};
    return HeaderCheck::Good;
}

}  // namespace host::net::wire
