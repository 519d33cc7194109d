#pragma once
// The text operations behind the string commands, on byte strings with
// 1-based positions. A negative count or size counts as 0; argument checks
// that raise errors are each runtime's own.
#include <cstdint>
#include <string>
#include <string_view>

namespace string_ops {

// Byte order, a text before every longer text it starts: -1, 0 or 1.
int compare(std::string_view a, std::string_view b);
std::string repeat(std::string_view s, int count);  // count <= 0: empty
std::string left(std::string_view s, int count);
std::string right(std::string_view s, int count);
// Every occurrence of `from` replaced by `to`, scanning on after each inserted
// text; an empty `from` leaves the text unchanged.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// The 1-based position of `find` at or after `from` (below 1 counts as 1), 0
// when none. An empty `find` is found at `from`, and at the position just
// past the end only when `emptyFoundAtEnd`.
int instr(std::string_view s, std::string_view find, int from, bool emptyFoundAtEnd);
// The bytes at 1-based positions start to start + count - 1 that lie inside
// the text; a negative count reaches as far as the text is long.
std::string mid(std::string_view s, int start, int count);
std::string upper(std::string s);
std::string lower(std::string s);
// Without leading and trailing spaces and control characters; byte 127
// counts as blank when `deleteIsBlank`.
std::string trim(std::string_view s, bool deleteIsBlank);
std::string lset(std::string_view s, int size);
std::string rset(std::string_view s, int size);
std::string hex(uint32_t value);
std::string bin(uint32_t value);
// The local time in the given strftime format.
std::string localTime(const char* format);

}  // namespace string_ops
