#pragma once
// Program texts are Windows-1252; the desktop and its libraries speak
// Unicode. Every text crosses between them through these conversions.
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The code point of one character of program text. The five bytes that
// Windows-1252 leaves undefined keep their value, so that nothing is lost.
uint32_t unicodeOfWindows1252(unsigned char c);

// The program character of a code point; `fallback` when it has none.
char windows1252OfUnicode(uint32_t codePoint, char fallback = '?');

std::string windows1252ToUtf8(std::string_view text);

// Malformed UTF-8 sequences become `fallback`, one per byte skipped.
std::string utf8ToWindows1252(std::string_view text, char fallback = '?');

}  // namespace host
