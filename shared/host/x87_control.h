#pragma once
// While a program runs the x87 unit works at 24-bit precision, rounding to
// nearest, with every exception masked.
constexpr unsigned short kProgramControlWord = 0x007F;

inline unsigned short readControlWord() {
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void writeControlWord(unsigned short cw) {
    asm volatile("fldcw %0" : : "m"(cw));
}
