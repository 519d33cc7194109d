// The string commands and the clock commands. String arguments are
// borrowed; string results are new references.
#include <cstdint>
#include <ctime>
#include <string>

#include "guiruntime/run/system_commands.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/clock.h"
#include "shared/run/command_thunk.h"

namespace {

KRString* stringCommand(KRString* s, int n) {
    return s->repeat(n);
}
KRString* leftCommand(KRString* s, int n) {
    return s->left(n);
}
KRString* rightCommand(KRString* s, int n) {
    return s->right(n);
}
KRString* replaceCommand(KRString* s, KRString* from, KRString* to) {
    return s->replace(from, to);
}
// Programs count positions from 1 and the string class from 0, so 1 is taken off going in and
// added coming out. A start of zero or less means the beginning, and a find result of -1 comes out
// as 0.
int instrCommand(KRString* s, KRString* find, int from) {
    if (from <= 0) from = 1;
    return s->findFrom(find, from - 1) + 1;
}
// A negative count becomes the whole length, which reaches the end from any start inside the text.
// Mid("hello", 2, 3) becomes mid(1, 3).
KRString* midCommand(KRString* s, int start, int count) {
    if (count < 0) count = s->length;
    return s->mid(start - 1, count);
}
KRString* upperCommand(KRString* s) {
    return s->toUpper();
}
KRString* lowerCommand(KRString* s) {
    return s->toLower();
}
KRString* trimCommand(KRString* s) {
    return s->trim();
}
KRString* lsetCommand(KRString* s, int n) {
    return s->lset(n);
}
KRString* rsetCommand(KRString* s, int n) {
    return s->rset(n);
}
KRString* chrCommand(int c) {
    return KRString::chr(c);
}
// The cast keeps bytes above 127 positive, so results run from 0 to 255 and -1 is left to mean an
// empty string.
int ascCommand(KRString* s) {
    return s->length ? static_cast<unsigned char>(s->text[0]) : -1;
}
// Counts bytes, so a UTF-8 character can count as more than one.
int lenCommand(KRString* s) {
    return s->length;
}
KRString* hexCommand(int value) {
    static const char digits[] = "0123456789ABCDEF";
    char text[8];
    // The shifts run from 28 down to 0, highest digit first, and the unsigned cast keeps the sign
    // from spreading. 255 gives 000000FF and -1 gives FFFFFFFF.
    for (int i = 0; i < 8; ++i) text[i] = digits[(static_cast<uint32_t>(value) >> (28 - 4 * i)) & 15];
    // The buffer has no closing zero, so the length must be given.
    return new KRString(text, 8);
}
KRString* binCommand(int value) {
    char text[32];
    // The width is fixed at 32: 5 gives 29 zeros and then 101.
    for (int i = 0; i < 32; ++i) text[i] = ((static_cast<uint32_t>(value) >> (31 - i)) & 1) ? '1' : '0';
    return new KRString(text, 32);
}

int milliSecs() {
    return static_cast<int>(host::millisecs());
}
void delayCommand(int ms) {
    // A negative delay counts as 0.
    host::sleepMillisecs(ms < 0 ? 0 : ms);
}
KRString* localTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[256];
    // strftime gives 0 when the text does not fit in the buffer, and the result is then the empty
    // string.
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return KRString::make(std::string(text, n));
}
// The day has two digits, the month is its short name and the year has four digits.
KRString* currentDate() {
    return localTimeText("%d %b %Y");
}
KRString* currentTime() {
    return localTimeText("%H:%M:%S");
}

}  // namespace

void registerStringCommands(SymbolAdder add) {
    registerCommand<stringCommand>(add, "$String$string%repeat");
    registerCommand<leftCommand>(add, "$Left$string%count");
    registerCommand<rightCommand>(add, "$Right$string%count");
    registerCommand<replaceCommand>(add, "$Replace$string$from$to");
    registerCommand<instrCommand>(add, "%Instr$string$find%from=1");
    // The default count of -1 is what midCommand turns into the rest of the text.
    registerCommand<midCommand>(add, "$Mid$string%start%count=-1");
    registerCommand<upperCommand>(add, "$Upper$string");
    registerCommand<lowerCommand>(add, "$Lower$string");
    registerCommand<trimCommand>(add, "$Trim$string");
    registerCommand<lsetCommand>(add, "$LSet$string%size");
    registerCommand<rsetCommand>(add, "$RSet$string%size");
    registerCommand<chrCommand>(add, "$Chr%ascii");
    registerCommand<ascCommand>(add, "%Asc$string");
    registerCommand<lenCommand>(add, "%Len$string");
    registerCommand<hexCommand>(add, "$Hex%value");
    registerCommand<binCommand>(add, "$Bin%value");
}

void registerClockCommands(SymbolAdder add) {
    registerCommand<milliSecs>(add, "%MilliSecs");
    registerCommand<delayCommand>(add, "Delay%millisecs");
    registerCommand<currentDate>(add, "$CurrentDate");
    registerCommand<currentTime>(add, "$CurrentTime");
}
