// The font driver module and the font commands.
#include "guiruntime/font/krfont.h"
#include "guiruntime/link/system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

namespace {

class Win32FontDriver final : public KRModule {
public:
    Win32FontDriver() { init("Win32FontDriver", nullptr, nullptr); }
};

// Each flag counts by its low byte.
bool flagSet(int value) {
    // Only bits 0 to 7 are looked at, so 256 counts as off and 257 as on.
    return (value & 0xFF) != 0;
}

// Folds the three flags into one style mask before the load; bold and underline set give kBold |
// kUnderline.
int loadFontCommand(KRString* name, int height, int bold, int italic, int underline) {
    const int32_t style = (flagSet(bold) ? KRFont::kBold : 0) | (flagSet(italic) ? KRFont::kItalic : 0) |
                          (flagSet(underline) ? KRFont::kUnderline : 0);
    return handleOf(loadFont(name->str().c_str(), height, style));
}

void freeFont(int handle) {
    // Handle 0 is passed over before the cast, so freeing it does nothing.
    if (handle) KRObject::release(castFont(handle));
}

KRString* fontName(int handle) {
    return castFont(handle)->name();
}

// For a font from loadFont this is the height that was asked for, not a measure of the face: 20
// gives back 20.
int fontSize(int handle) {
    return castFont(handle)->size();
}

int fontStyle(int handle) {
    return castFont(handle)->style();
}

int fontAscent(int handle) {
    return castFont(handle)->ascent();
}

int fontDescent(int handle) {
    return castFont(handle)->descent();
}

}  // namespace

KRModule& fontDriverModule() {
    static Win32FontDriver driver;
    return driver;
}

KRFont* loadFont(const char* name, int32_t height, int32_t style) {
    Win32Font* font = Win32Font::open(name, height, style);
    // Only an opened font is handed to the module; a null one goes straight back to the caller.
    if (font) fontDriverModule().addResource(font);
    return font;
}

KRFont* castFont(int32_t handle) {
    return castHandle<KRFont>(handle, "Font");
}

void registerFontCommands(SymbolAdder add) {
    // The first sign follows the return type, % for an integer and $ for a string, with none on
    // FreeFont, which returns nothing. The =0 defaults make a call with just a name and a height
    // ask for a plain font.
    registerCommand<loadFontCommand>(add, "%LoadFont$fontname%height%bold=0%italic=0%underline=0");
    registerCommand<freeFont>(add, "FreeFont%font");
    registerCommand<fontName>(add, "$FontName%font");
    registerCommand<fontSize>(add, "%FontSize%font");
    registerCommand<fontStyle>(add, "%FontStyle%font");
    registerCommand<fontAscent>(add, "%FontAscent%font");
    registerCommand<fontDescent>(add, "%FontDescent%font");
}
