/*
 * Cuts, searches, pads and formats byte strings, keeping no state between calls: the texts come in
 * as views or copies and each result is a string of its own. Counts and sizes arrive as signed
 * ints and are clamped or widened before they meet size_t, because a negative one would turn into
 * a huge length. Positions are 1-based for callers and 0-based inside, so the position methods
 * subtract 1 on entry.
 */
#include "shared/strings/string_ops.h"

#include <algorithm>
#include <ctime>
#include <new>

namespace string_ops {
namespace {

// Spaces and control characters; bytes above 127 are text of the program's
// code page and stay.
bool isBlank(unsigned char c, bool deleteIsBlank) {
    return c <= 32 || (deleteIsBlank && c == 127);
}

size_t sizeOf(int count) {
    return count < 0 ? 0 : static_cast<size_t>(count);
}

}  // namespace

int compare(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string repeat(std::string_view s, int count) {
    std::string result;
    if (count <= 0 || s.empty()) return result;
    // Multiplied in 64 bits, since a 32-bit size_t could wrap to a small number and slip past the
    // size check.
    const uint64_t size = static_cast<uint64_t>(s.size()) * static_cast<uint64_t>(count);
    if (size > result.max_size()) throw std::bad_alloc();
    result.reserve(static_cast<size_t>(size));
    for (int i = 0; i < count; ++i) result += s;
    return result;
}

std::string left(std::string_view s, int count) {
    return std::string(s.substr(0, sizeOf(count)));
}

std::string right(std::string_view s, int count) {
    const size_t n = std::min(sizeOf(count), s.size());
    return std::string(s.substr(s.size() - n));
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty() || s.empty()) return std::string(s);
    // One pass over the text: each piece between matches is copied once.
    std::string result;
    // A replacement no longer than the match can't make the result outgrow the text, so one
    // reservation is enough.
    if (to.size() <= from.size()) result.reserve(s.size());
    size_t pos = 0;
    // The search resumes behind the match in the source, so inserted text is not scanned: "aaa"
    // with "aa" replaced by "b" gives "ba".
    for (size_t found; (found = s.find(from, pos)) != std::string_view::npos; pos = found + from.size()) {
        result.append(s, pos, found - pos);
        result.append(to);
    }
    result.append(s, pos);
    return result;
}

int instr(std::string_view s, std::string_view find, int from, bool emptyFoundAtEnd) {
    if (from < 1) from = 1;
    const size_t start = static_cast<size_t>(from - 1);
    if (start > s.size()) return 0;
    // For "abc" and from 4, start is 3, just past the end: the result is 4 with emptyFoundAtEnd
    // and 0 without.
    if (find.empty()) return start < s.size() || emptyFoundAtEnd ? from : 0;
    const size_t found = s.find(find, start);
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

// Works in 64 bits so that a large start plus a large count can't overflow. A start before the
// text uses up part of the count: for "hello", start -1 and count 4, the range -2 to 2 is cut to 0
// to 2, giving "he".
std::string mid(std::string_view s, int start, int count) {
    const int64_t size = static_cast<int64_t>(s.size());
    const int64_t first = static_cast<int64_t>(start) - 1;
    const int64_t end = first + (count < 0 ? size : count);
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = std::min(end, size);
    if (from >= to) return std::string();
    return std::string(s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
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

std::string trim(std::string_view s, bool deleteIsBlank) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(static_cast<unsigned char>(s[begin]), deleteIsBlank)) ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(s[end - 1]), deleteIsBlank)) --end;
    return std::string(s.substr(begin, end - begin));
}

std::string lset(std::string_view s, int size) {
    const size_t n = sizeOf(size);
    if (s.size() >= n) return std::string(s.substr(0, n));
    return std::string(s) + std::string(n - s.size(), ' ');
}

// Cuts from the front where lset cuts from the end: "abc" at size 2 is "bc" here and "ab" there.
std::string rset(std::string_view s, int size) {
    const size_t n = sizeOf(size);
    if (s.size() >= n) return std::string(s.substr(s.size() - n));
    return std::string(n - s.size(), ' ') + std::string(s);
}

std::string hex(uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Filled from the right, lowest four bits first, so leading zeros remain: 255 gives
    // "000000FF".
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 15];
    return text;
}

std::string bin(uint32_t value) {
    std::string text(32, '0');
    for (int i = 31; i >= 0; --i, value >>= 1) text[i] = static_cast<char>('0' + (value & 1));
    return text;
}

std::string localTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256];
    // strftime returns 0 when the text doesn't fit the buffer, which makes the result empty.
    const size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

}  // namespace string_ops
