/*
 * Builds link keys: a signature with a leading underscore is kept whole, another loses its result
 * tag and parameters and is put in lower case.
 */
#include "shared/host/link_keys.h"

namespace {
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string linkKey(const char* sig) {
    if (sig[0] == '_') return std::string("_") + sig;
    const char* p = sig;
    if (*p && !isAlnum(*p)) ++p;  // result tag
    std::string key = "_f";
    // The first parameter tag ends the name: `SetFont%font` gives `_fsetfont`.
    for (; *p && (isAlnum(*p) || *p == '_'); ++p) key += lower(*p);
    return key;
}
