#pragma once
// The tokens of a .x file, from its text or its binary encoding. Binary
// integer and float lists come out one element at a time, so that the parser
// sees the same tokens for both forms.
#include <cstdint>
#include <cstring>
#include <string>

namespace host::xfile {

enum class Token {
    kEnd,    // no more input
    kError,  // malformed input
    kName,
    kString,
    kInteger,
    kFloat,
    kGuid,
    kOpenBrace,
    kCloseBrace,
    kSeparator,  // "," or ";"
    kTemplate,
    kOther,  // punctuation and type keywords that only templates use
};

class Tokenizer {
public:
    // `body` is the file after its 16-byte header.
    Tokenizer(const uint8_t* body, size_t size, bool binary, bool doubles)
        : at_(body), end_(body + size), binary_(binary), doubles_(doubles) {}

    Token next();
    // Of the last token: the text of a name or a string, the value of a number.
    const std::string& text() const { return text_; }
    uint32_t integer() const { return integer_; }
    float real() const { return real_; }

private:
    Token nextText();
    Token nextBinary();
    Token word(const uint8_t* start);
    Token simpleNumber(const uint8_t* start, const uint8_t* end);
    // Binary reads: false, reading nothing, when the bytes run out.
    template <typename T>
    bool read(T& out) {
        if (static_cast<size_t>(end_ - at_) < sizeof(T)) return false;
        std::memcpy(&out, at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }

    // The bytes are scanned in place, with no call per byte.
    const uint8_t* at_;
    const uint8_t* end_;
    bool binary_, doubles_;
    uint32_t listLeft_ = 0;
    bool listFloats_ = false;
    std::string text_;
    uint32_t integer_ = 0;
    float real_ = 0;
};

}  // namespace host::xfile
