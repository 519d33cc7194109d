/*
 * Reads and writes length-prefixed strings and text lines, and copies one stream to another in
 * blocks. Refused reads are marked on the stream itself, so the caller sees only an empty result.
 */
#include "shared/stream/stream_io.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// A string read is built in pieces of this size, so a length announced by the
// stream never decides an allocation by itself.
constexpr int kStringChunk = 65536;
}  // namespace

std::string readString(ByteStream& s, const TextReadRule& rule) {
    unsigned char lengthBytes[4] = {};
    if (s.read(reinterpret_cast<char*>(lengthBytes), 4) == 0) return {};
    int32_t length;
    std::memcpy(&length, lengthBytes, 4);
    // A negative length passes this test and then skips the loop, giving an empty string.
    if (length > 0 && static_cast<size_t>(length) > kMaxTextRead) {
        s.failRead();
        return {};
    }
    std::string text;
    std::vector<char> chunk;
    while (length > 0) {
        const int want = length < kStringChunk ? length : kStringChunk;
        chunk.resize(static_cast<size_t>(want));
        const int got = s.read(chunk.data(), want);
        if (got <= 0) break;
        text.append(chunk.data(), static_cast<size_t>(got));
        length -= got;
        if (got < want && rule.stopAtShortRead) break;
    }
    // If 10 bytes were announced, 4 came and padMissing is 3, the result is 7 bytes long. A string
    // that got nothing stays empty.
    if (!text.empty() && length > 0) text.append(std::min(static_cast<size_t>(length), rule.padMissing), '\0');
    return text;
}

std::string readLine(ByteStream& s, const TextReadRule& rule) {
    std::string line;
    char c;
    while (s.read(&c, 1) == 1 && c != '\n') {
        if (c == '\r') continue;
        // Tested before appending, so a line of exactly the limit still succeeds if LF or the end
        // follows.
        if (line.size() == kMaxTextRead) {
            s.failRead();
            return {};
        }
        line += c;
    }
    return line;
}

void writeString(ByteStream& s, const std::string& text) {
    const int32_t length = static_cast<int32_t>(text.size());
    s.write(reinterpret_cast<const char*>(&length), 4);
    if (length) s.write(text.data(), length);
}

void writeLine(ByteStream& s, const std::string& text) {
    const std::string line = text + "\r\n";
    s.write(line.data(), static_cast<int>(line.size()));
}

void copyStream(ByteStream& from, ByteStream& to, int bufferSize) {
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    while (!from.eof() && !to.eof()) {
        const int n = from.read(buffer.data(), bufferSize);
        if (n > 0) to.write(buffer.data(), n);
        // The bytes of a short read are already written; stopping here also ends the loop when a
        // stream gives nothing yet reports no end.
        if (n < bufferSize) break;
    }
}
