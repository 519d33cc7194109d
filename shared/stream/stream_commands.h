#pragma once
// The stream commands over any stream, in the format of stream_io.h. A
// runtime binds them with a struct B that gives:
//   Text                 its way of passing strings (see main_text.h)
//   stream(handle)       the stream a handle names, after the runtime's check;
//                        null when the command is to do nothing
//   kTextRead            how far string and line reads trust the stream
//   illegalBufferSize()  raises the runtime's error for a CopyStream buffer
//                        size outside 1 to 0x100000
// A stream whose read was refused reads as nothing and its Eof gives -1.
#include <cstdint>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/stream/stream_io.h"

template <class B>
struct StreamCommands {
    using Str = typename B::Text::Str;

    static constexpr int kMaxCopyBuffer = 0x100000;

    // The stream a read goes to: null for a bad handle and for a stream
    // whose earlier read was refused.
    static ByteStream* readable(int handle) {
        ByteStream* s = B::stream(handle);
        return s && !s->readFailed() ? s : nullptr;
    }

    static int eofCommand(int stream) {
        ByteStream* s = B::stream(stream);
        if (!s) return 0;
        return s->readFailed() ? -1 : s->eof();
    }

    static int readAvail(int stream) {
        ByteStream* s = readable(stream);
        return s ? s->avail() : 0;
    }

    static int readByte(int stream) { return readValue<uint8_t>(readable(stream)); }
    static int readShort(int stream) { return readValue<uint16_t>(readable(stream)); }
    static int readInt(int stream) { return readValue<int32_t>(readable(stream)); }
    static float readFloat(int stream) { return readValue<float>(readable(stream)); }

    static Str* readStringCommand(int stream) {
        ByteStream* s = readable(stream);
        return B::Text::make(s ? readString(*s, B::kTextRead) : std::string());
    }

    static Str* readLineCommand(int stream) {
        ByteStream* s = readable(stream);
        return B::Text::make(s ? readLine(*s, B::kTextRead) : std::string());
    }

    static void writeByte(int stream, int value) { writeValue<uint8_t>(B::stream(stream), static_cast<uint8_t>(value)); }
    static void writeShort(int stream, int value) {
        writeValue<uint16_t>(B::stream(stream), static_cast<uint16_t>(value));
    }
    static void writeInt(int stream, int value) { writeValue<int32_t>(B::stream(stream), value); }
    static void writeFloat(int stream, float value) { writeValue<float>(B::stream(stream), value); }

    static void writeStringCommand(int stream, Str* str) {
        const std::string text = B::Text::take(str);
        if (ByteStream* s = B::stream(stream)) writeString(*s, text);
    }

    static void writeLineCommand(int stream, Str* str) {
        const std::string text = B::Text::take(str);
        if (ByteStream* s = B::stream(stream)) writeLine(*s, text);
    }

    static void copyStreamCommand(int srcStream, int destStream, int bufferSize) {
        ByteStream* src = B::stream(srcStream);
        ByteStream* dest = B::stream(destStream);
        // Checked with or without the debug flag: a size of 0 would never finish.
        if (bufferSize < 1 || bufferSize > kMaxCopyBuffer) B::illegalBufferSize();
        if (src && dest && !src->readFailed()) copyStream(*src, *dest, bufferSize);
    }

    static void link(SymbolAdder add) {
        registerCommand<&eofCommand>(add, "%Eof%stream");
        registerCommand<&readAvail>(add, "%ReadAvail%stream");
        registerCommand<&readByte>(add, "%ReadByte%stream");
        registerCommand<&readShort>(add, "%ReadShort%stream");
        registerCommand<&readInt>(add, "%ReadInt%stream");
        registerCommand<&readFloat>(add, "#ReadFloat%stream");
        registerCommand<&readStringCommand>(add, "$ReadString%stream");
        registerCommand<&readLineCommand>(add, "$ReadLine%stream");
        registerCommand<&writeByte>(add, "WriteByte%stream%byte");
        registerCommand<&writeShort>(add, "WriteShort%stream%short");
        registerCommand<&writeInt>(add, "WriteInt%stream%int");
        registerCommand<&writeFloat>(add, "WriteFloat%stream#float");
        registerCommand<&writeStringCommand>(add, "WriteString%stream$string");
        registerCommand<&writeLineCommand>(add, "WriteLine%stream$string");
        registerCommand<&copyStreamCommand>(add, "CopyStream%src_stream%dest_stream%buffer_size=16384");
    }
};
