#pragma once
// The text operations behind the string commands, on byte strings with
// 1-based positions. Argument checks are the commands' own.
#include <cstdint>
#include <string>

namespace string_ops {

std::string repeat(const std::string& s, int count);  // count <= 0: empty
// Every occurrence of `from` replaced by `to`, scanning on after each inserted
// text; an empty `from` leaves the text unchanged.
std::string replaceAll(std::string s, const std::string& from, const std::string& to);
// The 1-based position of `find` at or after `from` (>= 1), 0 when none.
int instr(const std::string& s, const std::string& find, int from);
// From 1-based `start` (>= 1): the rest when count < 0, else at most count.
std::string mid(const std::string& s, int start, int count);
std::string upper(std::string s);
std::string lower(std::string s);
// Without leading and trailing spaces and control characters.
std::string trim(const std::string& s);
std::string lset(const std::string& s, int size);
std::string rset(const std::string& s, int size);
std::string hex(uint32_t value);
std::string bin(uint32_t value);

}  // namespace string_ops
