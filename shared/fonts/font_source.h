#pragma once
// Fonts as both runtimes load them: by the name a program gives, at a
// height and in a style (bold, italic, underlined).
#include <memory>
#include <string>

#include "hostlayer/gdi/font_face.h"

enum FontStyle { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4 };

// The face a program's font name names: with a "." in it the name is a font
// file, found as the program's other files are; otherwise a face name.
// Null when no face at all can be opened.
std::unique_ptr<host::FontFace> openFontFace(const std::string& name, int height, int style);
