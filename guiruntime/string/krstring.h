#pragma once
// The string of Launcher programs: an immutable, reference-counted byte
// string. Every operation gives a reference the caller owns: a new string, or
// one more reference to a shared or existing one. Positions are 0-based.
#include <cstdint>
#include <string>

#include "guiruntime/object/krobject.h"

class KRString final : public KRObject {
public:
    explicit KRString(int32_t length);  // n bytes for the caller to fill
    explicit KRString(const char* text);
    KRString(const char* bytes, int32_t length);
    ~KRString() override;

    static KRString* make(const std::string& bytes);
    // Shared strings (made by the string module's startup).
    static KRString* empty();
    static KRString* chr(int c);  // the one-byte string of c AND 255
    static KRString* fromInt(int value);
    static KRString* fromFloat(double value);
    // Starts and ends the shared strings' life.
    static void makeShared();

    KRString* retain() {
        ++refCount;
        return this;
    }

    KRString* concat(KRString* b);
    KRString* trim();
    KRString* toLower();
    int toInt() const;
    double toFloat() const;

    std::string str() const { return std::string(text, static_cast<size_t>(length)); }

    int32_t length;
    char* text;
};
