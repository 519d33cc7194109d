// The stream commands: one little-endian binary and line format over any
// stream. The module keeps no state; streams belong to the modules that make
// them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/stream/krstream.h"
#include "shared/run/command_thunk.h"

namespace {

// A string read is built in pieces of this size, so a length announced by the
// stream never decides an allocation by itself.
constexpr int kStringChunk = 65536;
constexpr int kMaxCopyBuffer = 0x100000;

// The live stream a read goes to: null for a bad handle and for a stream
// whose earlier read was refused.
krStream* readableStream(int handle) {
    krStream* s = checkStream(handle);
    return s && !s->readFailed() ? s : nullptr;
}

// Reads exactly `n` bytes where the stream has them; missing bytes stay 0.
template <typename T>
T readValue(int handle) {
    unsigned char bytes[sizeof(T)] = {};
    if (krStream* s = readableStream(handle)) s->read(reinterpret_cast<char*>(bytes), sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <typename T>
void writeValue(int handle, T value) {
    if (krStream* s = checkStream(handle)) s->write(reinterpret_cast<const char*>(&value), sizeof(T));
}

int eofCommand(int stream) {
    krStream* s = checkStream(stream);
    if (!s) return 0;
    return s->readFailed() ? -1 : s->eof();
}

int readAvail(int stream) {
    krStream* s = readableStream(stream);
    return s ? s->avail() : 0;
}

int readByte(int stream) {
    return readValue<uint8_t>(stream);
}

int readShort(int stream) {
    return readValue<uint16_t>(stream);
}

int readInt(int stream) {
    return readValue<int32_t>(stream);
}

float readFloat(int stream) {
    return readValue<float>(stream);
}

krStr* readString(int stream) {
    krStream* s = readableStream(stream);
    if (!s) return krStr::make();
    unsigned char lengthBytes[4] = {};
    if (s->read(reinterpret_cast<char*>(lengthBytes), 4) == 0) return krStr::make();
    int32_t length;
    std::memcpy(&length, lengthBytes, 4);
    if (length > kMaxStringRead) {
        s->failRead();
        return krStr::make();
    }
    // A negative length, or one longer than the data, gives the bytes the
    // stream really holds.
    std::string text;
    std::vector<char> chunk;
    while (length > 0) {
        const int want = length < kStringChunk ? length : kStringChunk;
        chunk.resize(static_cast<size_t>(want));
        const int got = s->read(chunk.data(), want);
        if (got <= 0) break;
        text.append(chunk.data(), static_cast<size_t>(got));
        length -= got;
        if (got < want) break;
    }
    return krStr::make(std::move(text));
}

krStr* readLine(int stream) {
    krStream* s = readableStream(stream);
    std::string line;
    if (s) {
        char c;
        while (s->read(&c, 1) == 1 && c != '\n') {
            if (c == '\r') continue;
            if (line.size() == kMaxStringRead) {
                s->failRead();
                return krStr::make();
            }
            line += c;
        }
    }
    return krStr::make(std::move(line));
}

void writeByte(int stream, int value) {
    writeValue<uint8_t>(stream, static_cast<uint8_t>(value));
}

void writeShort(int stream, int value) {
    writeValue<uint16_t>(stream, static_cast<uint16_t>(value));
}

void writeInt(int stream, int value) {
    writeValue<int32_t>(stream, value);
}

void writeFloat(int stream, float value) {
    writeValue<float>(stream, value);
}

void writeString(int stream, krStr* str) {
    std::string text = krStr::take(str);
    krStream* s = checkStream(stream);
    if (!s) return;
    const int32_t length = static_cast<int32_t>(text.size());
    s->write(reinterpret_cast<const char*>(&length), 4);
    if (length) s->write(text.data(), length);
}

void writeLine(int stream, krStr* str) {
    std::string text = krStr::take(str) + "\r\n";
    if (krStream* s = checkStream(stream)) s->write(text.data(), static_cast<int>(text.size()));
}

void copyStream(int srcStream, int destStream, int bufferSize) {
    krStream* src = checkStream(srcStream);
    krStream* dest = checkStream(destStream);
    // Checked with or without the debug flag: a size of 0 would never finish.
    if (bufferSize < 1 || bufferSize > kMaxCopyBuffer) runtimePanic("Illegal buffer size");
    if (!src || !dest || src->readFailed()) return;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    while (!src->eof() && !dest->eof()) {
        const int n = src->read(buffer.data(), bufferSize);
        if (n > 0) dest->write(buffer.data(), n);
        if (n < bufferSize) break;
    }
}

}  // namespace

bool stream_create() {
    return true;
}

void stream_destroy() {}

void stream_link(SymbolAdder add) {
    registerCommand<&eofCommand>(add, "%Eof%stream");
    registerCommand<&readAvail>(add, "%ReadAvail%stream");
    registerCommand<&readByte>(add, "%ReadByte%stream");
    registerCommand<&readShort>(add, "%ReadShort%stream");
    registerCommand<&readInt>(add, "%ReadInt%stream");
    registerCommand<&readFloat>(add, "#ReadFloat%stream");
    registerCommand<&readString>(add, "$ReadString%stream");
    registerCommand<&readLine>(add, "$ReadLine%stream");
    registerCommand<&writeByte>(add, "WriteByte%stream%byte");
    registerCommand<&writeShort>(add, "WriteShort%stream%short");
    registerCommand<&writeInt>(add, "WriteInt%stream%int");
    registerCommand<&writeFloat>(add, "WriteFloat%stream#float");
    registerCommand<&writeString>(add, "WriteString%stream$string");
    registerCommand<&writeLine>(add, "WriteLine%stream$string");
    registerCommand<&copyStream>(add, "CopyStream%src_stream%dest_stream%buffer_size=16384");
}
