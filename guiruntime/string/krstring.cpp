#include "guiruntime/string/krstring.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <new>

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

KRString::KRString(int32_t n) : length(n), text(new char[static_cast<size_t>(n) + 1]) {
    text[n] = 0;
}

KRString::KRString(const char* t) : KRString(t, static_cast<int32_t>(std::strlen(t))) {}

KRString::KRString(const char* bytes, int32_t n) : KRString(n) {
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
    if (shared.empty) return;
    shared.empty = new KRString(int32_t{0});
    shared.nan = new KRString("NaN");
    shared.infinity = new KRString("Infinity");
    shared.minusInfinity = new KRString("-Infinity");
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        shared.bytes[c] = new KRString(&byte, 1);
    }
}

KRString* KRString::empty() {
    return share(shared.empty);
}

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

int KRString::compare(KRString* b) const {
    const int n = length < b->length ? length : b->length;
    const int c = std::memcmp(text, b->text, static_cast<size_t>(n));
    if (c) return c < 0 ? -1 : 1;
    if (length == b->length) return 0;
    return length < b->length ? -1 : 1;
}

int KRString::find(KRString* s) const {
    if (!length) return -1;
    return findFrom(s, 0);
}

int KRString::findFrom(KRString* s, int start) const {
    if (start < 0) start = 0;
    if (start >= length) return -1;
    if (!s->length) return start;
    for (int i = start; i + s->length <= length; ++i)
        if (std::memcmp(text + i, s->text, static_cast<size_t>(s->length)) == 0) return i;
    return -1;
}

KRString* KRString::mid(int start, int count) {
    if (start < 0) {
        count += start;
        start = 0;
    }
    if (start >= length || count <= 0) return empty();
    if (count > length - start) count = length - start;
    return new KRString(text + start, count);
}

KRString* KRString::left(int n) {
    if (n > length) n = length;
    if (n <= 0) return empty();
    return new KRString(text, n);
}

KRString* KRString::right(int n) {
    if (n > length) n = length;
    if (n <= 0) return empty();
    return new KRString(text + length - n, n);
}

KRString* KRString::lset(int n) {
    if (n <= 0) return empty();
    KRString* s = new KRString(n);
    const int keep = n < length ? n : length;
    std::memcpy(s->text, text, static_cast<size_t>(keep));
    std::memset(s->text + keep, ' ', static_cast<size_t>(n - keep));
    return s;
}

KRString* KRString::rset(int n) {
    if (n <= 0) return empty();
    KRString* s = new KRString(n);
    if (n <= length) {
        std::memcpy(s->text, text + length - n, static_cast<size_t>(n));
    } else {
        std::memset(s->text, ' ', static_cast<size_t>(n - length));
        std::memcpy(s->text + n - length, text, static_cast<size_t>(length));
    }
    return s;
}

KRString* KRString::trim() {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    int b = 0, e = length;
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e) return empty();
    return new KRString(text + b, e - b);
}

KRString* KRString::toUpper() {
    if (!length) return empty();
    KRString* s = new KRString(text, length);
    for (int i = 0; i < length; ++i)
        if (s->text[i] >= 'a' && s->text[i] <= 'z') s->text[i] = static_cast<char>(s->text[i] - 32);
    return s;
}

KRString* KRString::toLower() {
    if (!length) return empty();
    KRString* s = new KRString(text, length);
    for (int i = 0; i < length; ++i)
        if (s->text[i] >= 'A' && s->text[i] <= 'Z') s->text[i] = static_cast<char>(s->text[i] + 32);
    return s;
}

KRString* KRString::replace(KRString* from, KRString* to) {
    // An empty search text would be found at every position without end.
    if (!from->length) return retain();
    KRString* c = retain();
    int pos = c->findFrom(from, 0);
    while (pos != -1) {
        KRString* n = new KRString(c->length - from->length + to->length);
        std::memcpy(n->text, c->text, static_cast<size_t>(pos));
        std::memcpy(n->text + pos, to->text, static_cast<size_t>(to->length));
        const int after = pos + from->length;
        std::memcpy(n->text + pos + to->length, c->text + after, static_cast<size_t>(c->length - after));
        release(c);
        c = n;
        pos = c->findFrom(from, pos + to->length);
    }
    return c;
}

KRString* KRString::repeat(int n) {
    if (!length || n <= 0) return empty();
    // A length past 32 bits would wrap; no such string can be made.
    if (static_cast<int64_t>(length) * n > INT32_MAX - 1) throw std::bad_alloc();
    KRString* s = new KRString(length * n);
    for (int i = 0; i < n; ++i) std::memcpy(s->text + i * length, text, static_cast<size_t>(length));
    return s;
}

KRString* KRString::fileName(bool keepExtension) {
    int start = 0;
    for (int i = 0; i < length; ++i)
        if (text[i] == '/' || text[i] == '\\') start = i + 1;
    if (start >= length) return empty();
    int end = length;
    if (!keepExtension)
        for (int i = length - 1; i >= start; --i)
            if (text[i] == '.') {
                end = i;
                break;
            }
    if (end == start) return empty();
    return new KRString(text + start, end - start);
}

int KRString::toInt() const {
    return std::atoi(text);
}

double KRString::toFloat() const {
    return std::atof(text);
}
