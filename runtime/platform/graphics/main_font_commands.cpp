// Main's font commands: LoadFont and FreeFont as both runtimes run them
// (shared/fonts/font_commands.h), and the measures of the current font
// (shared/graphics2d).
#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/main_text.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/fonts/font_commands.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

struct MainFonts {
    using Text = MainText;
    static constexpr const char* kLoadFont = "%LoadFont$fontname%height=12%bold=0%italic=0%underline=0";

    static bool flagSet(int32_t value) { return value != 0; }
    static int32_t load(const std::string& name, int height, int style) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(g.gfx->loadFont(name, height, style)));
    }
    // A font the device owns, or null (after "Font does not exist" in debug runs).
    static gxFont* fontToFree(int32_t handle) { return g.gfx->fonts().check(handle, "Font does not exist"); }
    // Freeing the current font makes the device's default font current.
    static void free(gxFont* font) {
        if (font == g.font) {
            g.font = g.gfx->getDefaultFont();
            g.buffer->setFont(g.font);
        }
        g.gfx->freeFont(font);
    }
};
using Fonts = FontCommands<MainFonts>;
using Cmd = MainGraphics2DCommands;

}  // namespace

void linkFontCommands(SymbolAdder add) {
    Fonts::link(add);
    registerGraphics2D<MainGraphics2D>(add, {Graphics2DGroup::fontSize});
    registerCommand<Cmd::stringWidth>(add, "%StringWidth$string");
    registerCommand<Cmd::stringHeight>(add, "%StringHeight$string");
}
