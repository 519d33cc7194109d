#pragma once
// The tokens of a .x file, from its text or its binary encoding. Binary
// integer and float lists come out one element at a time, so that the parser
// sees the same tokens for both forms.
#include <cstdint>
#include <string>

#include "hostlayer/base/byte_reader.h"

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
        : in_(body, size), binary_(binary), doubles_(doubles) {}

    Token next();
    // Of the last token.
    const std::string& text() const { return text_; }
    uint32_t integer() const { return integer_; }
    float real() const { return real_; }

private:
    Token nextText();
    Token nextBinary();
    Token word();

    ByteCursor in_;
    bool binary_, doubles_;
    uint32_t listLeft_ = 0;
    bool listFloats_ = false;
    std::string text_;
    uint32_t integer_ = 0;
    float real_ = 0;
};

}  // namespace host::xfile
