/*
 * Converts numbers to text and back independently of the locale, and takes paths apart as text.
 * Both parsers read the longest usable prefix and ignore what follows, so text without a number
 * gives 0 instead of an error. pathPart and filePart build on fullPathName and rely on its result
 * beginning with "/", which means their search for a slash can't fail.
 */
#include "shared/util/conversions.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

std::string intToString(int n) {
    char buf[16];
    // An int takes at most 11 characters, so the buffer suffices and the error code needs no
    // check.
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

std::string floatToString(double value) {
    const double v = value;
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";

    // Six significant digits d1..d6 with |v| = 0.d1..d6 x 10^e.
    char sci[32];
    // Precision 5 fixes the layout as d.ddddde+XX: digits at 0 and 2 to 6, the exponent's sign at
    // 8. The offsets below depend on it.
    auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 5);
    *r.ptr = 0;
    std::string digits;
    digits += sci[0];
    digits.append(sci + 2, 5);
    int e = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(sci + 8 + (sci[8] == '+'), r.ptr, e);
    // Moves the point in front of the first digit: 1234.5 prints as 1.23450e+03, so e becomes 4
    // and the digits 123450 split into "1234.50", trimmed to "1234.5".
    e = (v == 0) ? 0 : e + 1;
    const bool negative = std::signbit(v);

    std::string out = negative ? "-" : "";
    if (e >= -2 && e <= 5) {
        std::string text = (e <= 0) ? "0." + std::string(-e, '0') + digits
                                    : digits.substr(0, e) + "." + digits.substr(e);
        size_t end = text.find_last_not_of('0');
        if (text[end] == '.') ++end;  // keep one digit after the point
        return out + text.substr(0, end + 1);
    }
    // The digits beyond the sixth become zeros: 1234567 gives "1234570.0".
    if (e >= 6 && e <= 8) return out + digits + std::string(e - 6, '0') + ".0";

    std::string mantissa = digits.substr(1);
    size_t end = mantissa.find_last_not_of('0');
    mantissa = (end == std::string::npos) ? "" : mantissa.substr(0, end + 1);
    const int exp = e - 1;
    std::string expText = std::to_string(exp < 0 ? -exp : exp);
    // The exponent has at least three digits. A mantissa of zeros is dropped but its point stays,
    // so 1e9 gives "1.e+009".
    if (expText.size() < 3) expText.insert(0, 3 - expText.size(), '0');
    return out + digits[0] + "." + mantissa + "e" + (exp < 0 ? "-" : "+") + expText;
}

namespace {
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

int stringToInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    uint32_t value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) value = value * 10u + static_cast<uint32_t>(s[i] - '0');
    // Negating as unsigned is defined for each value, so "-2147483648" comes out right;
    // "4294967297" wraps to 1.
    return static_cast<int>(negative ? 0u - value : value);
}

float stringToFloat(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    // Copy the longest prefix that is a number, then let from_chars round it.
    std::string number;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    size_t mantissaDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) number += s[i];
    if (i < s.size() && s[i] == '.') {
        number += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) number += s[i];
    }
    // Digits on either side of the point are enough, so "5." and ".5" are numbers while "." alone
    // is not.
    if (mantissaDigits == 0) return 0.0f;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        size_t expDigits = 0;
        for (; j < s.size() && isDigit(s[j]); ++j, ++expDigits) exponent += s[j];
        // An exponent without digits is left out: "2e+" reads as 2.
        if (expDigits) number += exponent;
    }
    if (number[0] == '.') number.insert(0, "0");
    double d = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the C library does.
        bool tiny = number.find("e-") != std::string::npos;
        d = tiny ? 0.0 : HUGE_VAL;
    }
    float f = static_cast<float>(d);
    // The sign was kept out of the copied number and is applied last, so "-0" gives negative zero.
    return negative ? -f : f;
}

std::string toLower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string fullPathName(const std::string& path) {
    std::string p = path;
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    if (p.empty() || p[0] != '/') {
        char cwd[PATH_MAX];
        std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
        p = base + "/" + p;
    }
    // Noted before splitting, because the empty piece behind a final slash is dropped. An empty
    // path becomes the current folder with a trailing slash.
    const bool trailing = p.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(start, slash - start);
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" is "/a". "/a/b/../c/" ends as
            // "/a/c/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    if (out.empty() || trailing) out += "/";
    return out;
}

std::string pathPart(const std::string& path) {
    std::string full = fullPathName(path);
    // A path ending in "/" names no file, and the result is then empty rather than the folder.
    if (full.back() == '/') return std::string();
    return full.substr(0, full.rfind('/') + 1);
}

std::string filePart(const std::string& path) {
    std::string full = fullPathName(path);
    return full.substr(full.rfind('/') + 1);
}
