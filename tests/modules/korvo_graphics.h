/* Helpers for graphics test programs that report numbers. */
#ifndef KORVO_GRAPHICS_H
#define KORVO_GRAPHICS_H

#include "korvo.h"

/* Appends a label and a number in hexadecimal to a text. */
static krStr* addHex(krStr* s, const char* label, unsigned v) {
    char digits[9];
    int i;
    for (i = 7; i >= 0; --i) {
        digits[i] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    }
    digits[8] = 0;
    return __krStrConcat(__krStrConcat(s, S(label)), __krStrConst(digits));
}

static krStr* addInt(krStr* s, const char* label, int v) {
    return __krStrConcat(__krStrConcat(s, S(label)), __krStrFromInt(v));
}

/* A float as a whole number of thousandths, rounded half away from zero. */
static int milli(float v) {
    return (int)(v * 1000.0f + (v < 0 ? -0.5f : 0.5f));
}

#endif
