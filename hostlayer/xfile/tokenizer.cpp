#include "hostlayer/xfile/tokenizer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host::xfile {

namespace {

// Binary token codes.
enum : uint16_t {
    kBinName = 1,
    kBinString = 2,
    kBinInteger = 3,
    kBinGuid = 5,
    kBinIntegerList = 6,
    kBinFloatList = 7,
    kBinOpenBrace = 0x0A,
    kBinCloseBrace = 0x0B,
    kBinComma = 0x13,
    kBinSemicolon = 0x14,
    kBinTemplate = 0x1F,
};

bool isWordChar(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+' || c == '.';
}

// Floats beyond the float range become infinities, which the readers treat
// like any other value.
float toFloat(double d) {
    return static_cast<float>(d);
}

}  // namespace

Token Tokenizer::next() {
    return binary_ ? nextBinary() : nextText();
}

Token Tokenizer::nextText() {
    for (;;) {
        uint8_t c;
        if (!in_.readU8(c)) return Token::kEnd;
        if (c == '#' || (c == '/' && in_.remaining() && *in_.here() == '/')) {
            while (in_.readU8(c) && c != '\n') {
            }
            continue;
        }
        switch (c) {
        case '{':
            return Token::kOpenBrace;
        case '}':
            return Token::kCloseBrace;
        case ',':
        case ';':
            return Token::kSeparator;
        case '(': case ')': case '[': case ']':
            return Token::kOther;
        case '<': {
            // A GUID: its text is not kept.
            while (in_.readU8(c) && c != '>') {
            }
            return in_.ok() ? Token::kGuid : Token::kError;
        }
        case '"': {
            const uint8_t* start = in_.here();
            const void* end = std::memchr(start, '"', in_.remaining());
            if (!end) return Token::kError;
            const size_t length = static_cast<const uint8_t*>(end) - start;
            text_.assign(reinterpret_cast<const char*>(start), length);
            in_.skip(length + 1);
            return Token::kString;
        }
        default:
            if (isWordChar(c)) return word();
            // Anything else (control characters, stray bytes) separates tokens.
            break;
        }
    }
}

Token Tokenizer::word() {
    const uint8_t* start = in_.here() - 1;
    size_t length = 1;
    while (in_.remaining() && isWordChar(*in_.here())) {
        in_.skip(1);
        ++length;
    }
    text_.assign(reinterpret_cast<const char*>(start), length);
    const char* s = text_.c_str();
    const bool numberStart = (s[0] >= '0' && s[0] <= '9') ||
                             ((s[0] == '-' || s[0] == '+' || s[0] == '.') && length > 1 &&
                              ((s[1] >= '0' && s[1] <= '9') || s[1] == '.'));
    if (numberStart) {
        char* end = nullptr;
        const bool integral = text_.find_first_of(".eE") == std::string::npos;
        if (integral) {
            const long long n = std::strtoll(s, &end, 10);
            if (*end == 0) {
                integer_ = static_cast<uint32_t>(n);
                real_ = static_cast<float>(n);
                return Token::kInteger;
            }
        }
        const double d = std::strtod(s, &end);
        if (end != s) {
            // Trailing junk such as "1.#IND" still gives the leading number.
            real_ = toFloat(d);
            return Token::kFloat;
        }
    }
    return text_ == "template" ? Token::kTemplate : Token::kName;
}

Token Tokenizer::nextBinary() {
    if (listLeft_) {
        --listLeft_;
        if (!listFloats_) {
            if (!in_.readU32(integer_)) return Token::kError;
            return Token::kInteger;
        }
        if (doubles_) {
            double d;
            if (!in_.readF64(d)) return Token::kError;
            real_ = toFloat(d);
        } else if (!in_.readF32(real_)) {
            return Token::kError;
        }
        return Token::kFloat;
    }
    if (in_.atEnd()) return Token::kEnd;
    uint16_t code;
    if (!in_.readU16(code)) return Token::kError;
    switch (code) {
    case kBinName:
    case kBinString: {
        uint32_t count;
        if (!in_.readU32(count) || !in_.fits(count, 1)) return Token::kError;
        text_.assign(reinterpret_cast<const char*>(in_.here()), count);
        in_.skip(count);
        if (code == kBinName) return Token::kName;
        // A string ends with its separator token, written as a word or a
        // double word.
        uint16_t terminator;
        if (!in_.readU16(terminator)) return Token::kError;
        if (in_.remaining() >= 2 && in_.here()[0] == 0 && in_.here()[1] == 0) in_.skip(2);
        return Token::kString;
    }
    case kBinInteger:
        if (!in_.readU32(integer_)) return Token::kError;
        return Token::kInteger;
    case kBinGuid:
        return in_.skip(16) ? Token::kGuid : Token::kError;
    case kBinIntegerList:
    case kBinFloatList: {
        uint32_t count;
        const uint64_t each = code == kBinFloatList && doubles_ ? 8 : 4;
        if (!in_.readU32(count) || !in_.fits(count, each)) return Token::kError;
        listLeft_ = count;
        listFloats_ = code == kBinFloatList;
        // An empty list separates like a separator would.
        return listLeft_ ? nextBinary() : Token::kSeparator;
    }
    case kBinOpenBrace:
        return Token::kOpenBrace;
    case kBinCloseBrace:
        return Token::kCloseBrace;
    case kBinComma:
    case kBinSemicolon:
        return Token::kSeparator;
    case kBinTemplate:
        return Token::kTemplate;
    default:
        if (code >= 0x0C && code <= 0x34) return Token::kOther;
        return Token::kError;
    }
}

}  // namespace host::xfile
