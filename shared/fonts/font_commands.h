#pragma once
// LoadFont and FreeFont as both runtimes run and register them, in that
// order. What each runtime makes its own comes through its binding B:
//   Text                   the string type in and out
//   flagSet(value)         whether a style flag's value sets that style
//   load(name, height, style)
//                          the new font's handle, or 0 when none opens
//   fontToFree(handle), free(font)
//                          the font that FreeFont names (or null, after the
//                          binding's handle policy), and freeing it
//   kLoadFont              LoadFont's signature
#include <cstdint>
#include <string>

#include "shared/fonts/font_source.h"
#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

template <class B>
struct FontCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static int32_t loadFont(Str* name, int32_t height, int32_t bold, int32_t italic, int32_t underline) {
        const std::string face = Text::take(name);
        const int style = (B::flagSet(bold) ? kFontBold : 0) | (B::flagSet(italic) ? kFontItalic : 0) |
                          (B::flagSet(underline) ? kFontUnderline : 0);
        return B::load(face, height, style);
    }

    static void freeFont(int32_t handle) {
        if (auto* font = B::fontToFree(handle)) B::free(font);
    }

    static void link(SymbolAdder add) {
        registerCommand<loadFont>(add, B::kLoadFont);
        registerCommand<freeFont>(add, "FreeFont%font");
    }
};
