// The string command module. Every command owns and frees its string
// arguments; a command that changes its first argument's text returns that
// same object.
#include <ctime>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/strings/string_ops.h"
#include "shared/run/command_thunk.h"

namespace {

// These checks run whether or not the debug flag is set. The string argument
// is freed first: the error leaves the command.
void requirePositive(int n, krStr* owned) {
    // Zero passes, despite the wording of the message; only negative counts are refused.
    if (n >= 0) return;
    krStr::free(owned);
    runtimePanic("parameter must be positive");
}

// Takes up to two strings, since a command such as instr still owns both when the check fails.
void requireAboveZero(int n, krStr* owned, krStr* owned2 = nullptr) {
    if (n > 0) return;
    krStr::free(owned);
    krStr::free(owned2);
    runtimePanic("parameter must be greater than 0");
}

// Replaces the text of `s` and gives `s` back.
krStr* reuse(krStr* s, std::string text) {
    // Keeps the object and swaps only its text, so a command can return its own argument without
    // making a new string.
    s->text = std::move(text);
    return s;
}

krStr* stringRepeat(krStr* s, int count) {
    return reuse(s, string_ops::repeat(s->text, count));
}

krStr* left(krStr* s, int count) {
    requirePositive(count, s);
    // A count at or beyond the length leaves the text whole: 3 on "korvo" gives "kor", 9 gives
    // "korvo".
    if (static_cast<size_t>(count) < s->text.size()) s->text.resize(static_cast<size_t>(count));
    return s;
}

krStr* right(krStr* s, int count) {
    requirePositive(count, s);
    // The size test also keeps the unsigned subtraction from wrapping. For "korvo" and 2 it erases
    // the first 5 - 2 = 3 bytes, leaving "vo".
    if (static_cast<size_t>(count) < s->text.size()) s->text.erase(0, s->text.size() - count);
    return s;
}

// The search and replacement strings are used up here; only the first argument's object survives,
// as the result.
krStr* replace(krStr* s, krStr* from, krStr* to) {
    const std::string f = krStr::take(from);
    const std::string t = krStr::take(to);
    return reuse(s, string_ops::replaceAll(std::move(s->text), f, t));
}

int instr(krStr* s, krStr* find, int from) {
    // Must run before either string is taken, because the check frees both on failure.
    requireAboveZero(from, s, find);
    const std::string text = krStr::take(s);
    return string_ops::instr(text, krStr::take(find), from);
}

// Only the start is checked, and it counts from 1. The count goes on as given, including the
// registered default of -1.
krStr* mid(krStr* s, int start, int count) {
    requireAboveZero(start, s);
    return reuse(s, string_ops::mid(s->text, start, count));
}

krStr* upper(krStr* s) {
    // The text is moved out for the conversion and the result moved back into the same object.
    return reuse(s, string_ops::upper(std::move(s->text)));
}

krStr* lower(krStr* s) {
    return reuse(s, string_ops::lower(std::move(s->text)));
}

krStr* trim(krStr* s) {
    return reuse(s, string_ops::trim(s->text));
}

krStr* lset(krStr* s, int size) {
    requirePositive(size, s);
    return reuse(s, string_ops::lset(s->text, size));
}

krStr* rset(krStr* s, int size) {
    requirePositive(size, s);
    return reuse(s, string_ops::rset(s->text, size));
}

krStr* chr(int ascii) {
    // Only the low byte counts, so 321 gives "A" just as 65 does. A value of 0 gives a string of
    // one zero byte, not an empty one.
    return krStr::make(std::string(1, static_cast<char>(ascii & 0xFF)));
}

int asc(krStr* s) {
    const std::string text = krStr::take(s);
    // The -1 tells an empty string from one that starts with a zero byte. Going through unsigned
    // char makes byte 200 give 200 rather than a negative number.
    return text.empty() ? -1 : static_cast<unsigned char>(text[0]);
}

int len(krStr* s) {
    // The length is in bytes, so a character stored as several bytes counts more than once.
    return static_cast<int>(krStr::take(s).size());
}

krStr* hex(int value) {
    // The conversion works on the 32-bit pattern, so -1 is passed on as 0xFFFFFFFF.
    return krStr::make(string_ops::hex(static_cast<uint32_t>(value)));
}

krStr* bin(int value) {
    return krStr::make(string_ops::bin(static_cast<uint32_t>(value)));
}

// Uses local time. strftime returns the length written, or 0 if the result does not fit the
// buffer, so the string is built from that length; a longer format needs a bigger buffer.
krStr* formatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return krStr::make(std::string(buffer, n));
}

krStr* currentDate() {
    // The day has two digits; the month's short name follows the C locale in force.
    return formatNow("%d %b %Y");
}

krStr* currentTime() {
    return formatNow("%H:%M:%S");
}

}  // namespace

bool string_create() {
    return true;
}

void string_destroy() {}

// Defaults live in the signatures: Instr searches from position 1, and Mid gets a count of -1 when
// none is given. The functions themselves always receive every argument.
void string_link(SymbolAdder add) {
    registerCommand<stringRepeat>(add, "$String$string%repeat");
    registerCommand<left>(add, "$Left$string%count");
    registerCommand<right>(add, "$Right$string%count");
    registerCommand<replace>(add, "$Replace$string$from$to");
    registerCommand<instr>(add, "%Instr$string$find%from=1");
    registerCommand<mid>(add, "$Mid$string%start%count=-1");
    registerCommand<upper>(add, "$Upper$string");
    registerCommand<lower>(add, "$Lower$string");
    registerCommand<trim>(add, "$Trim$string");
    registerCommand<lset>(add, "$LSet$string%size");
    registerCommand<rset>(add, "$RSet$string%size");
    registerCommand<chr>(add, "$Chr%ascii");
    registerCommand<asc>(add, "%Asc$string");
    registerCommand<len>(add, "%Len$string");
    registerCommand<hex>(add, "$Hex%value");
    registerCommand<bin>(add, "$Bin%value");
    registerCommand<currentDate>(add, "$CurrentDate");
    registerCommand<currentTime>(add, "$CurrentTime");
}
