#pragma once
// GTK's start-up, once per process, and the text conversions at its edge.
#include <string>

namespace host::gui {

// Starts GTK on the first call: the C locale stays (numbers and dates are
// parsed the program's way) and text is laid out at 96 dots per inch.
// False when there is no display to show anything on.
bool startGtk();
// As startGtk, for a window about to be made: without a display, says once
// on stderr that the program runs without one.
bool startGtkForWindow();

// Program texts (Windows-1252) to GTK's UTF-8 and back.
std::string toUtf8(const std::string& text);
std::string fromUtf8(const char* text);

}  // namespace host::gui
