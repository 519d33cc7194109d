/*
 * Converts text between Windows-1252 bytes and UTF-8 by way of single code points. One table
 * serves both directions: indexed by byte going out, searched by code point coming back. Input
 * that is malformed or has no counterpart yields the fallback character.
 */
#include "hostlayer/base/windows1252.h"

namespace host {
namespace {

// What Windows-1252 puts at 128 to 159, where Latin-1 has control codes;
// 0 where it has nothing.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are the longest form needed, as no table entry exceeds 0xFFFF. The euro sign,
// 0x20AC, becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one sequence at `i`; false (and `i` one past) when it is malformed.
bool decodeUtf8(std::string_view s, size_t& i, uint32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte gives -1; the second test catches a sequence cut short by the end
    // of the text.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return false;
    }
    // The mask drops the length bits of the lead byte: for two extra bytes it is 0x0F, so E2
    // leaves 2.
    cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead is skipped, so a valid character right after it is still decoded.
            ++i;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 80 would decode to 0, below 0x80), values past Unicode's end and
    // surrogates.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

}  // namespace

uint32_t unicodeOfWindows1252(unsigned char c) {
    if (c >= 128 && c < 160 && kHigh[c - 128]) return kHigh[c - 128];
    return c;
}

char windows1252OfUnicode(uint32_t cp, char fallback) {
    // Code points 128 to 159 go on to the table, because most of those bytes mean something else.
    if (cp < 128 || (cp >= 160 && cp < 256)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        // The undefined bytes stand for themselves both ways.
        if (kHigh[i] ? kHigh[i] == cp : cp == static_cast<uint32_t>(128 + i)) return static_cast<char>(128 + i);
    }
    return fallback;
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, unicodeOfWindows1252(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToWindows1252(std::string_view text, char fallback) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        // decodeUtf8 moves i forward on success and on failure, which ends the loop.
        out += decodeUtf8(text, i, cp) ? windows1252OfUnicode(cp, fallback) : fallback;
    }
    return out;
}

}  // namespace host
