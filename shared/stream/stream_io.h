#pragma once
// The reading and writing core of the stream commands: one little-endian
// binary and line format over any stream.
#include <cstddef>
#include <cstring>
#include <string>

#include "shared/stream/byte_stream.h"

// The most bytes that one string or line read builds, in both runtimes: a
// longer string or line fails the read (see ByteStream::failRead).
constexpr size_t kMaxTextRead = size_t{16} << 20;

// How far a string or line read trusts the stream.
struct TextReadRule {
    // A short read ends a string read; otherwise reading goes on until a read
    // gives nothing.
    bool stopAtShortRead;
    // A string that got some of its bytes is filled up with zero bytes for
    // those that never came, at most this many.
    size_t padMissing;
};

// Reads exactly the value's bytes where the stream has them; missing bytes
// stay 0. A null stream gives 0.
template <typename T>
T readValue(ByteStream* s) {
    unsigned char bytes[sizeof(T)] = {};
    if (s) s->read(reinterpret_cast<char*>(bytes), sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
void writeValue(ByteStream* s, T value) {
    if (s) s->write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A 4-byte length, then that many bytes. A negative length gives nothing.
std::string readString(ByteStream& s, const TextReadRule& rule);
// Bytes up to LF or the end of the data, CR dropped, LF not included.
std::string readLine(ByteStream& s, const TextReadRule& rule);
void writeString(ByteStream& s, const std::string& text);
void writeLine(ByteStream& s, const std::string& text);
// Copies until either stream reports its end or a read comes back short.
void copyStream(ByteStream& from, ByteStream& to, int bufferSize);
