#pragma once
// The GUI driver's message boxes, captioned with the application title.
#include <string>

void notify(const std::string& text, bool serious);
bool confirm(const std::string& text, bool serious);
// 1 for yes, 0 for no, -1 for cancel.
int proceed(const std::string& text, bool serious);
