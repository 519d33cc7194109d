/* A user library for the user-library tests: stdcall exports as programs
 * declare them. */
#include <stdio.h>
#include <string.h>

#define EXPORT __attribute__((stdcall, visibility("default")))

EXPORT int kt_add(int a, int b) {
    return a + b;
}

EXPORT int kt_sum3(int a, int b, int c) {
    return a + b + c;
}

EXPORT float kt_half(float x) {
    return x / 2.0f;
}

EXPORT int kt_length(const char* text) {
    return (int)strlen(text);
}

EXPORT const char* kt_greet(const char* name) {
    static char buffer[64];
    snprintf(buffer, sizeof buffer, "hello, %s", name);
    return buffer;
}

EXPORT const char* kt_nothing(void) {
    return 0;
}
