// The FreeType and fontconfig functions that font faces call.
// Bound on first use (hostlayer/base/lazy_import.h); the build gives each
// library's soname.
#include "hostlayer/base/lazy_import.h"

// The first argument ties each import to the library declared above its group. The two groups
// match the functions that font_face.cpp calls, so a call to another FreeType or fontconfig
// function there belongs in this list as well. FT_IS_SCALABLE has no entry because it is a macro
// that reads the face's flags, not a library function.
KORVO_LAZY_LIBRARY(fontconfig, KORVO_SONAME_fontconfig)
KORVO_LAZY_IMPORT(fontconfig, FcConfigAppFontAddFile)
KORVO_LAZY_IMPORT(fontconfig, FcConfigSubstitute)
KORVO_LAZY_IMPORT(fontconfig, FcDefaultSubstitute)
KORVO_LAZY_IMPORT(fontconfig, FcFontMatch)
KORVO_LAZY_IMPORT(fontconfig, FcInit)
KORVO_LAZY_IMPORT(fontconfig, FcPatternAddBool)
KORVO_LAZY_IMPORT(fontconfig, FcPatternAddInteger)
KORVO_LAZY_IMPORT(fontconfig, FcPatternAddString)
KORVO_LAZY_IMPORT(fontconfig, FcPatternCreate)
KORVO_LAZY_IMPORT(fontconfig, FcPatternDestroy)
KORVO_LAZY_IMPORT(fontconfig, FcPatternGetInteger)
KORVO_LAZY_IMPORT(fontconfig, FcPatternGetString)

KORVO_LAZY_LIBRARY(freetype, KORVO_SONAME_freetype)
KORVO_LAZY_IMPORT(freetype, FT_Done_Face)
KORVO_LAZY_IMPORT(freetype, FT_GlyphSlot_Embolden)
KORVO_LAZY_IMPORT(freetype, FT_GlyphSlot_Oblique)
KORVO_LAZY_IMPORT(freetype, FT_Init_FreeType)
KORVO_LAZY_IMPORT(freetype, FT_Load_Char)
KORVO_LAZY_IMPORT(freetype, FT_New_Face)
KORVO_LAZY_IMPORT(freetype, FT_Open_Face)
KORVO_LAZY_IMPORT(freetype, FT_Render_Glyph)
KORVO_LAZY_IMPORT(freetype, FT_Request_Size)
