#pragma once
// Conversions between degrees and radians with the language's two float
// factors.

constexpr float kDegToRad = 0.0174532924f;  // pi / 180 as a float
constexpr float kRadToDeg = 57.2957802f;    // 180 / pi as a float

// radians * kRadToDeg computed exactly and rounded once to a float. Rounding
// the product to double first and then to float would round twice, and the
// two roundings disagree when the double lands on a midpoint between floats.
float radiansToDegrees(double radians);
