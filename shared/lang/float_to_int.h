#pragma once
// Float to int conversion with a defined result for every input: the value
// truncated toward zero, or -2147483648 (what the x87 and SSE units give,
// the "integer indefinite") for not-a-number and values outside the int range.
#include <climits>
#include <cmath>
#include <cstdint>

inline int32_t truncateToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}
