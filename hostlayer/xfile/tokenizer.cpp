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
    while (at_ < end_) {
        const uint8_t c = *at_++;
        if (c == '#' || (c == '/' && at_ < end_ && *at_ == '/')) {
            const void* newline = std::memchr(at_, '\n', end_ - at_);
            at_ = newline ? static_cast<const uint8_t*>(newline) + 1 : end_;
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
            const void* close = std::memchr(at_, '>', end_ - at_);
            if (!close) {
                at_ = end_;
                return Token::kError;
            }
            at_ = static_cast<const uint8_t*>(close) + 1;
            return Token::kGuid;
        }
        case '"': {
            const void* close = std::memchr(at_, '"', end_ - at_);
            if (!close) return Token::kError;
            text_.assign(reinterpret_cast<const char*>(at_), static_cast<const uint8_t*>(close) - at_);
            at_ = static_cast<const uint8_t*>(close) + 1;
            return Token::kString;
        }
        default:
            if (isWordChar(c)) return word(at_ - 1);
            // Anything else (control characters, stray bytes) separates tokens.
            break;
        }
    }
    return Token::kEnd;
}

// The numbers mesh data is made of, a sign, digits and at most one point,
// worked out here: the library's conversions cost more than the rest of the
// parse. Integers of up to 18 digits cannot overflow; decimals of up to 15
// digits and 22 places are a whole number below 2^53 divided by an exact
// power of ten, whose one rounding gives the double the library's conversion
// gives. Anything else goes to the library: kError here.
Token Tokenizer::simpleNumber(const uint8_t* p, const uint8_t* end) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t whole = 0;
    int digits = 0, places = -1;
    for (; p < end; ++p) {
        const unsigned digit = *p - '0';
        if (digit < 10) {
            whole = whole * 10 + digit;
            ++digits;
            if (places >= 0) ++places;
        } else if (*p == '.' && places < 0) {
            places = 0;
        } else {
            return Token::kError;
        }
        if (digits > 18) return Token::kError;
    }
    if (digits == 0) return Token::kError;
    if (places < 0) {
        const long long n = negative ? -static_cast<long long>(whole) : static_cast<long long>(whole);
        integer_ = static_cast<uint32_t>(n);
        real_ = static_cast<float>(n);
        return Token::kInteger;
    }
    if (digits > 15 || places > 22) return Token::kError;
    const double d = static_cast<double>(whole) / kPowersOfTen[places];
    real_ = toFloat(negative ? -d : d);
    return Token::kFloat;
}

Token Tokenizer::word(const uint8_t* start) {
    const uint8_t* stop = start + 1;
    while (stop < end_ && isWordChar(*stop)) ++stop;
    at_ = stop;
    const Token number = simpleNumber(start, stop);
    if (number != Token::kError) return number;
    const size_t length = stop - start;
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
            if (!read(integer_)) return Token::kError;
            return Token::kInteger;
        }
        if (doubles_) {
            double d;
            if (!read(d)) return Token::kError;
            real_ = toFloat(d);
        } else if (!read(real_)) {
            return Token::kError;
        }
        return Token::kFloat;
    }
    if (at_ >= end_) return Token::kEnd;
    uint16_t code;
    if (!read(code)) return Token::kError;
    switch (code) {
    case kBinName:
    case kBinString: {
        uint32_t count;
        if (!read(count) || count > static_cast<size_t>(end_ - at_)) return Token::kError;
        text_.assign(reinterpret_cast<const char*>(at_), count);
        at_ += count;
        if (code == kBinName) return Token::kName;
        // A string ends with its separator token, written as a word or a
        // double word.
        uint16_t terminator;
        if (!read(terminator)) return Token::kError;
        if (end_ - at_ >= 2 && at_[0] == 0 && at_[1] == 0) at_ += 2;
        return Token::kString;
    }
    case kBinInteger:
        if (!read(integer_)) return Token::kError;
        return Token::kInteger;
    case kBinGuid:
        if (end_ - at_ < 16) return Token::kError;
        at_ += 16;
        return Token::kGuid;
    case kBinIntegerList:
    case kBinFloatList: {
        uint32_t count;
        const uint64_t each = code == kBinFloatList && doubles_ ? 8 : 4;
        if (!read(count) || count > static_cast<uint64_t>(end_ - at_) / each) return Token::kError;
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
