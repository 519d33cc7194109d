#pragma once
// Inverse trigonometry in degrees: the C library's double result times the
// float 57.2957802, rounded once to a float. The inputs are ones where that
// differs from rounding the radians to a float before multiplying, or from
// rounding the product to a double first (the double lands exactly halfway
// between two floats). Expected results come from exact rational arithmetic.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shared/host/x87_control.h"

struct DegreeCase {
    const char* signature;
    float a;
    float b;  // ATan2's x; unused otherwise
    uint32_t expected;
};

inline const std::vector<DegreeCase>& degreeRoundingCases() {
    static const std::vector<DegreeCase> cases = {
        {"#ASin#float", 0.5f, 0, 0x41f00000},             // 30 exactly
        {"#ASin#float", 0.25f, 0, 0x4167a3e4},            // 14.4775124
        {"#ACos#float", 0.5f, 0, 0x42700000},             // 60 exactly
        {"#ACos#float", 0.1f, 0, 0x42a8858c},             // 84.2608337
        {"#ACos#float", 0.155388474f, 0, 0x42a21f11},     // 81.0606766
        {"#ATan#float", 0.75f, 0, 0x42137ac7},            // 36.8698997
        {"#ATan#float", 0.155388474f, 0, 0x410d51c9},     // 8.83246708: double product on a midpoint
        {"#ATan#float", -0.155388474f, 0, 0xc10d51c9},
        {"#ATan#float", 1619310.375f, 0, 0x42b3fffb},     // 89.9999619: double product on a midpoint
        {"#ATan2#floata#floatb", 0.155388474f, 1, 0x410d51c9},
        {"#ATan2#floata#floatb", 1619310.375f, 1, 0x42b3fffb},
        {"#ATan2#floata#floatb", 0.75f, 1, 0x42137ac7},
    };
    return cases;
}

inline uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Calls the command found for each case's signature as compiled code would,
// with the x87 unit set as while a program runs; gives one line per result
// that differs from the expected float.
inline std::vector<std::string> degreeRoundingFailures(const std::function<void*(const char*)>& find) {
    using Unary = float(__attribute__((stdcall)) *)(float);
    using Binary = float(__attribute__((stdcall)) *)(float, float);
    std::vector<std::string> failures;
    for (const DegreeCase& c : degreeRoundingCases()) {
        void* command = find(c.signature);
        if (!command) {
            failures.push_back(std::string(c.signature) + " is not registered");
            continue;
        }
        const bool two = std::string(c.signature).find("ATan2") != std::string::npos;
        const unsigned short saved = readControlWord();
        writeControlWord(kProgramControlWord);
        const float got = two ? reinterpret_cast<Binary>(command)(c.a, c.b) : reinterpret_cast<Unary>(command)(c.a);
        writeControlWord(saved);
        if (floatBits(got) != c.expected) {
            char line[160];
            std::snprintf(line, sizeof line, "%s %.9g %.9g: got %08x, want %08x", c.signature, c.a, c.b,
                          floatBits(got), c.expected);
            failures.push_back(line);
        }
    }
    return failures;
}
