/*
 * Works on the bytes of std::string with no state between calls; each function returns a new
 * string or a number. Positions arrive 1-based and become 0-based offsets by subtracting 1 before
 * the standard library sees them. Case conversion touches only the ASCII letters, and the number
 * formatters fill a fixed width from the last digit backwards.
 */
#include "runtime/core/strings/string_ops.h"

#include <new>

namespace string_ops {
namespace {

// Spaces and control characters; bytes above 127 are text of the program's
// code page and stay.
bool isBlank(unsigned char c) {
    return c <= 32 || c == 127;
}

}  // namespace

std::string repeat(const std::string& s, int count) {
    std::string result;
    if (count <= 0 || s.empty()) return result;
    // Formed in 64 bits because a 32-bit size_t would wrap: 65536 bytes repeated 65536 times would
    // come out as 0.
    const uint64_t size = static_cast<uint64_t>(s.size()) * static_cast<uint64_t>(count);
    if (size > result.max_size()) throw std::bad_alloc();
    result.reserve(static_cast<size_t>(size));
    for (int i = 0; i < count; ++i) result += s;
    return result;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty() || s.empty()) return s;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t found = s.find(from, pos);
        if (found == std::string::npos) break;
        s.replace(found, from.size(), to);
        // Going on behind the inserted text makes the loop end even when `to` contains `from`: "a"
        // to "aa" turns "aba" into "aabaa".
        pos = found + to.size();
    }
    return s;
}

int instr(const std::string& s, const std::string& find, int from) {
    const size_t start = static_cast<size_t>(from - 1);
    // A start equal to the size passes, so an empty `find` is still found just past the end: from
    // 4 in "abc" gives 4.
    if (start > s.size()) return 0;
    if (find.empty()) return from;
    const size_t found = s.find(find, start);
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

std::string mid(const std::string& s, int start, int count) {
    const size_t first = static_cast<size_t>(start - 1);
    if (first >= s.size()) return std::string();
    return count < 0 ? s.substr(first) : s.substr(first, static_cast<size_t>(count));
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string trim(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(static_cast<unsigned char>(s[begin]))) ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(begin, end - begin);
}

std::string lset(const std::string& s, int size) {
    const size_t n = static_cast<size_t>(size);
    if (s.size() >= n) return s.substr(0, n);
    return s + std::string(n - s.size(), ' ');
}

std::string rset(const std::string& s, int size) {
    const size_t n = static_cast<size_t>(size);
    // Keeps the right end when the text is too long: "abc" in size 2 gives "bc", in size 5 two
    // spaces and "abc".
    if (s.size() >= n) return s.substr(s.size() - n);
    return std::string(n - s.size(), ' ') + s;
}

std::string hex(uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // The lowest four bits go to the last place first, so 255 gives "000000FF".
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 15];
    return text;
}

std::string bin(uint32_t value) {
    std::string text(32, '0');
    for (int i = 31; i >= 0; --i, value >>= 1) text[i] = static_cast<char>('0' + (value & 1));
    return text;
}

}  // namespace string_ops
