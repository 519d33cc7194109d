#pragma once
// The text forms of numbers in the language, lower-casing and path parts.
#include <string>

std::string intToString(int n);
// "NaN", "Infinity", "-Infinity", else six significant digits (see the .cpp).
std::string floatToString(double n);
// Leading white space, an optional sign and decimal digits; 0 when there are
// none. Overflow wraps around as 32-bit arithmetic does.
int stringToInt(const std::string& s);
// Leading white space, an optional sign, digits with an optional point and an
// optional exponent; 0 when there is no number. No "inf", "nan" or hex forms.
float stringToFloat(const std::string& s);
// Only A to Z change.
std::string toLower(const std::string& s);
// The absolute, normalised form of a path ("." and ".." resolved by text).
std::string fullPathName(const std::string& path);
// The folder of the full path with its trailing "/"; empty when the full path
// has no file part.
std::string pathPart(const std::string& path);
// The file part of the full path; empty when there is none.
std::string filePart(const std::string& path);
