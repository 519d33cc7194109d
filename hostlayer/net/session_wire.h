#pragma once
// The byte layout of the session protocol (see session_protocol.md): frame
// headers, the frame and datagram types, and bounded readers and writers for
// their payloads. Everything is little-endian.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::net::wire {

constexpr uint8_t kMagic[4] = {'K', 'V', 'S', 'N'};
constexpr uint8_t kVersion = 1;
constexpr int kHeaderSize = 12;
// The largest payload a frame may carry; a longer frame drops its sender.
constexpr uint32_t kMaxPayload = 1u << 20;
// The largest name (session or player) that travels.
constexpr int kMaxName = 1024;

using InstanceId = std::array<uint8_t, 16>;

enum class Frame : uint8_t {
    Join = 1,
    Welcome = 2,
    MachineJoined = 5,
    MachineLeft = 6,
    PlayerRequest = 7,
    PlayerAssigned = 8,
    PlayerCreated = 9,
    PlayerDestroyed = 10,
    Message = 11,
    Heartbeat = 12,
    Bye = 13,
    Refused = 14,
    PlayerGranted = 15,
    Numbered = 16,
    Entry = 21,
    Submit = 22,
    Challenge = 23,
    Redial = 24,
    Resumed = 25,
    Follow = 26,
    Followed = 27,
    TailRequest = 28,
    TailEnd = 29,
    Moved = 30,
    Seal = 31,
    EnumRequest = 0x40,
    EnumAnswer = 0x41,
};

// Appends fields to a payload.
class Writer {
public:
    Writer& u8(uint8_t v);
    Writer& u16(uint16_t v);
    Writer& u32(uint32_t v);
    Writer& u64(uint64_t v);
    Writer& bytes(const void* data, size_t n);
    Writer& id(const InstanceId& v) { return bytes(v.data(), v.size()); }
    // A name: 16-bit length, then its bytes (cut at kMaxName).
    Writer& name(const std::string& v);
    const std::string& data() const { return data_; }

private:
    std::string data_;
};

// Reads fields of a payload; every read past the end fails the reader, which
// then gives zeros.
class Reader {
public:
    Reader(const char* data, size_t size) : data_(data), size_(size) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    InstanceId id();
    std::string name();
    // The bytes that remain.
    std::string rest();
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    size_t left() const { return size_ - pos_; }

private:
    bool take(void* out, size_t n);
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// A whole frame: header and payload.
std::string frame(Frame type, const std::string& payload = {});

struct Header {
    Frame type;
    uint32_t length;
};
enum class HeaderCheck { Incomplete, Bad, Good };
// Checks the header at the start of `buffer`: magic, version, reserved bits
// and the payload limit.
HeaderCheck readHeader(std::string_view buffer, Header& header);

}  // namespace host::net::wire
