/*
 * Builds Launcher's strings and hands out references to them. Empty results, one-byte strings, NaN
 * and the infinities come from one table of shared strings, the others are allocated anew.
 * makeShared has to fill that table first, because empty, chr and fromFloat take an extra
 * reference on its entries without a null test. Most operations pass through std::string and end
 * in make.
 */
#include "guiruntime/string/krstring.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shared/strings/string_ops.h"
#include "shared/util/conversions.h"

namespace {

struct SharedStrings {
    KRString* empty = nullptr;
    KRString* nan = nullptr;
    KRString* infinity = nullptr;
    KRString* minusInfinity = nullptr;
    KRString* bytes[256] = {};
};
SharedStrings shared;

KRString* share(KRString* s) {
    return s->retain();
}

}  // namespace

// One byte more than the length holds a closing zero, which atoi and atof below rely on.
KRString::KRString(int32_t n) : length(n), text(new char[static_cast<size_t>(n) + 1]) {
    text[n] = 0;
}

KRString::KRString(const char* t) : KRString(t, static_cast<int32_t>(std::strlen(t))) {}

KRString::KRString(const char* bytes, int32_t n) : KRString(n) {
    // With n at 0 the source is not touched.
    if (n) std::memcpy(text, bytes, static_cast<size_t>(n));
}

KRString::~KRString() {
    delete[] text;
}

KRString* KRString::make(const std::string& bytes) {
    if (bytes.empty()) return empty();
    return new KRString(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void KRString::makeShared() {
    // A second call keeps the strings already handed out.
    if (shared.empty) return;
    shared.empty = new KRString(int32_t{0});
    shared.nan = new KRString("NaN");
    shared.infinity = new KRString("Infinity");
    shared.minusInfinity = new KRString("-Infinity");
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        // The length is passed because a single char has no zero after it.
        shared.bytes[c] = new KRString(&byte, 1);
    }
}

KRString* KRString::empty() {
    return share(shared.empty);
}

// The mask keeps the index within the table: 321 gives 65, the string "A".
KRString* KRString::chr(int c) {
    return share(shared.bytes[c & 255]);
}

KRString* KRString::fromInt(int value) {
    return make(intToString(value));
}

KRString* KRString::fromFloat(double v) {
    if (std::isnan(v)) return share(shared.nan);
    if (std::isinf(v)) return share(v > 0 ? shared.infinity : shared.minusInfinity);
    return make(floatToString(v));
}

KRString* KRString::concat(KRString* b) {
    if (!length && !b->length) return empty();
    KRString* s = new KRString(length + b->length);
    std::memcpy(s->text, text, static_cast<size_t>(length));
    std::memcpy(s->text + length, b->text, static_cast<size_t>(b->length));
    return s;
}

KRString* KRString::trim() {
    return make(string_ops::trim(str(), false));
}

KRString* KRString::toLower() {
    return make(string_ops::lower(str()));
}

// Stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0.
int KRString::toInt() const {
    return std::atoi(text);
}

double KRString::toFloat() const {
    return std::atof(text);
}
