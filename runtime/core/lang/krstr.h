#pragma once
// The string object of compiled programs. Strings are made and dropped for
// nearly every string expression, so they come from a pool that grows in
// blocks of 512 objects and moves objects between two lists in constant time.
//
// Ownership: a routine that receives a krStr owns it and frees it before it
// returns unless it keeps or returns it; a krStr returned is new and owned by
// the caller; a string variable holds one krStr or null (the empty string).
#include <string>

struct krStr {
    std::string text;
    krStr* next = nullptr;
    krStr* prev = nullptr;

    static krStr* make();
    static krStr* make(const char* text);
    static krStr* make(std::string text);
    static void free(krStr* s);  // null is ignored

    // A krStr argument's text, freeing the object: the usual first step of a
    // command that takes a string.
    static std::string take(krStr* s);
};

namespace krstr_pool {
// Module hooks of the language support module.
void reset();    // both lists empty, live count 0
void reclaim();  // destroys every string still in use
int liveCount();
int blockCount();  // blocks of 512 allocated since the process started
}  // namespace krstr_pool
