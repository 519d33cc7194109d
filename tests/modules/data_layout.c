/* Exercises the module layout: a helper placed before __MAIN (so the entry
 * needs a jump), pointers in data to read-only text, zeroed data, writable
 * data and a call through a function pointer. */
#include "korvo.h"

static const char* const words[] = {"alpha", "beta", "gamma"};
static int counter = 5;
static int zeroed[64];

static krStr* word(int i) {
    return S(words[i]);
}

static krStr* (*const pick)(int) = word;

void __MAIN(void) {
    int i;
    krStr* s;
    for (i = 0; i < 64; ++i) counter += zeroed[i];
    zeroed[3] = 7;
    s = pick(2);
    s = __krStrConcat(s, __krStrFromInt(counter + zeroed[3]));
    s = __krStrConcat(s, word(0));
    _fruntimeerror(s);
}
