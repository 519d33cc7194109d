// The font driver module and the font commands: LoadFont and FreeFont as
// both runtimes run them (shared/fonts/font_commands.h), and a font's name,
// size, style and measures.
#include "guiruntime/font/krfont.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/fonts/font_commands.h"
#include "shared/run/command_thunk.h"

namespace {

class Win32FontDriver final : public KRModule {
public:
    Win32FontDriver() { init("Win32FontDriver", nullptr, nullptr); }
};

// The pieces FontCommands is built with here: the text type, the declaration of LoadFont, and the
// functions that load, look up and release a font.
struct LauncherFonts {
    using Text = LauncherText;
    static constexpr const char* kLoadFont = "%LoadFont$fontname%height%bold=0%italic=0%underline=0";

    // Each flag counts by its low byte.
    static bool flagSet(int32_t value) { return (value & 0xFF) != 0; }
    // The style arrives as a finished mask, and the result is the handle of the font that loadFont
    // put in the driver module.
    static int32_t load(const std::string& name, int32_t height, int32_t style) {
        return handleOf(loadFont(name.c_str(), height, style));
    }
    // Handle 0 becomes null without a cast, so castFont sees only nonzero handles from here.
    static KRFont* fontToFree(int32_t handle) { return handle ? castFont(handle) : nullptr; }
    static void free(KRFont* font) { KRObject::release(font); }
};
using Fonts = FontCommands<LauncherFonts>;

KRString* fontName(int handle) {
    return castFont(handle)->name();
}

int fontSize(int handle) {
    return castFont(handle)->size();
}

// The mask the font was opened with; it is stored beside the face and not read back from it.
int fontStyle(int handle) {
    return castFont(handle)->style();
}

// Asks the opened face, unlike the size, which is only the requested height.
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
    // The module takes the font as a resource only when a face was opened.
    if (font) fontDriverModule().addResource(font);
    return font;
}

KRFont* castFont(int32_t handle) {
    return castHandle<KRFont>(handle, "Font");
}

void registerFontCommands(SymbolAdder add) {
    // LoadFont and FreeFont come from the shared template; the name, size, style and measures are
    // registered one by one below.
    Fonts::link(add);
    registerCommand<fontName>(add, "$FontName%font");
    registerCommand<fontSize>(add, "%FontSize%font");
    registerCommand<fontStyle>(add, "%FontStyle%font");
    registerCommand<fontAscent>(add, "%FontAscent%font");
    registerCommand<fontDescent>(add, "%FontDescent%font");
}
