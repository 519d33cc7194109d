// The typed stream commands: little-endian values, strings with a 32-bit
// length before them, lines ended by CR LF.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/run/run_step.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/stream/krstream.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

KRStream* castStream(int32_t handle, const char* word) {
    return castHandle<KRStream>(handle, word);
}

// The module owns the object from here on, so the caller must not delete it.
int32_t programHandle(KRResource* object) {
    stringModule().addResource(object);
    return handleOf(object);
}

namespace {

// Each command below turns its handle into a stream here, so a bad one is reported before a byte
// moves.
KRStream* streamOf(int handle) {
    return castStream(handle, "Stream");
}

// The value starts at zero, so bytes that do not arrive stay zero: ReadInt with only the bytes 34
// 12 (hex) left gives 0x1234, or 4660. The memory is filled as it stands, so the byte order is the
// host's.
template <class T>
T readValue(int handle) {
    T value{};
    streamOf(handle)->read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

// T alone sets how many bytes go out, which is why the callers name it.
template <class T>
void writeValue(int handle, T value) {
    streamOf(handle)->write(reinterpret_cast<const char*>(&value), sizeof value);
}

int eofCommand(int s) {
    return streamOf(s)->eof();
}
int readAvail(int s) {
    return streamOf(s)->avail();
}
// The unsigned type gives 0 to 255. At the end of the stream it gives 0 too, so only Eof tells
// that from a real zero byte.
int readByte(int s) {
    return readValue<uint8_t>(s);
}
// Unsigned as well: -1 written by WriteShort comes back as 65535.
int readShort(int s) {
    return readValue<uint16_t>(s);
}
int readInt(int s) {
    return readValue<int32_t>(s);
}
float readFloat(int s) {
    return readValue<float>(s);
}

// The length comes from the data, so memory follows what actually arrives:
// the buffer grows as bytes come, never by the length alone. Bytes that do
// not arrive read as zero, at most 1 MiB of them, so a damaged length cannot
// make a huge string; a negative length reads nothing.
constexpr size_t kMaxMissing = 1 << 20;

KRString* readString(int s) {
    KRStream* stream = streamOf(s);
    int32_t length = 0;
    if (stream->read(reinterpret_cast<char*>(&length), 4) == 0 || length <= 0) return KRString::empty();
    std::string bytes;
    constexpr int kChunk = 65536;
    std::vector<char> chunk(kChunk);
    // Tells a text cut off part way, which is padded with zeros, from one whose bytes are missing
    // altogether, which becomes the empty string.
    bool any = false;
    while (static_cast<int32_t>(bytes.size()) < length) {
        // Asks for no more than is left, so the data after the string stays unread. A length of
        // 150000 asks for 65536, 65536 and then 18928 bytes if each read is full.
        const int want = std::min<int32_t>(kChunk, length - static_cast<int32_t>(bytes.size()));
        const int got = stream->read(chunk.data(), want);
        if (got <= 0) break;
        any = true;
        bytes.append(chunk.data(), static_cast<size_t>(got));
    }
    if (!any) return KRString::empty();
    if (static_cast<int32_t>(bytes.size()) < length) {
        // With a length of 3000000 and 10 bytes arrived, 2999990 are missing but only 1048576 are
        // added, which makes a string of 1048586 bytes.
        const size_t missing = std::min<size_t>(static_cast<size_t>(length) - bytes.size(), kMaxMissing);
        bytes.append(missing, '\0');
    }
    return KRString::make(bytes);
}

// Ends at LF or when no byte comes, and drops each CR, also one in the middle of a line. An empty
// line and the end of the stream both give the empty string.
KRString* readLine(int s) {
    KRStream* stream = streamOf(s);
    std::string line;
    char c;
    while (stream->read(&c, 1) == 1 && c != '\n')
        if (c != '\r') line += c;
    return KRString::make(line);
}

// Keeps the low 8 bits: 300 is written as 44.
void writeByte(int s, int v) {
    writeValue<uint8_t>(s, static_cast<uint8_t>(v));
}
void writeShort(int s, int v) {
    writeValue<uint16_t>(s, static_cast<uint16_t>(v));
}
void writeInt(int s, int v) {
    writeValue<int32_t>(s, v);
}
void writeFloat(int s, float v) {
    writeValue<float>(s, v);
}

// The length goes first, as readString expects it. Zero bytes inside the text survive, since the
// count and not a terminator ends it.
void writeString(int s, KRString* text) {
    KRStream* stream = streamOf(s);
    stream->write(reinterpret_cast<const char*>(&text->length), 4);
    stream->write(text->text, text->length);
}

void writeLine(int s, KRString* text) {
    KRStream* stream = streamOf(s);
    stream->write(text->text, text->length);
    stream->write("\r\n", 2);
}

// Both handles are checked before the size, so a bad handle is reported first. The size may be 1
// to 1048576.
void copyStream(int src, int dst, int size) {
    KRStream* from = streamOf(src);
    KRStream* to = streamOf(dst);
    if (size < 1 || size > 0x100000) raiseError("Illegal CopyStream buffer size");
    std::vector<char> buffer(static_cast<size_t>(size));
    // A file opened only for writing answers 0 to eof, so as a destination it does not stop the
    // loop.
    while (!from->eof() && !to->eof()) {
        const int n = from->read(buffer.data(), size);
        to->write(buffer.data(), n);
        // A short read ends the copy: a file of 20000 bytes with a buffer of 16384 moves 16384,
        // then 3616, and stops.
        if (n < size) break;
    }
}

}  // namespace

void registerStreamCommands(SymbolAdder add) {
    registerCommand<eofCommand>(add, "%Eof%stream");
    registerCommand<readAvail>(add, "%ReadAvail%stream");
    registerCommand<readByte>(add, "%ReadByte%stream");
    registerCommand<readShort>(add, "%ReadShort%stream");
    registerCommand<readInt>(add, "%ReadInt%stream");
    registerCommand<readFloat>(add, "#ReadFloat%stream");
    registerCommand<readString>(add, "$ReadString%stream");
    registerCommand<readLine>(add, "$ReadLine%stream");
    registerCommand<writeByte>(add, "WriteByte%stream%byte");
    registerCommand<writeShort>(add, "WriteShort%stream%short");
    registerCommand<writeInt>(add, "WriteInt%stream%int");
    registerCommand<writeFloat>(add, "WriteFloat%stream#float");
    registerCommand<writeString>(add, "WriteString%stream$string");
    registerCommand<writeLine>(add, "WriteLine%stream$string");
    // The value after = is the default for an argument the program leaves out.
    registerCommand<copyStream>(add, "CopyStream%src_stream%dest_stream%buffer_size=16384");
}
