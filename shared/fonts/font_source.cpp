/*
 * Opens a font by file or face name; only a name holding a dot goes through the path resolver.
 */
#include "shared/fonts/font_source.h"

#include "hostlayer/base/path_resolver.h"

std::unique_ptr<host::FontFace> openFontFace(const std::string& name, int height, int style) {
    const bool isFile = name.find('.') != std::string::npos;
    return host::FontFace::open(isFile ? host::resolvePath(name) : name, isFile, height, style);
}
