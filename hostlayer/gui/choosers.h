#pragma once
// The colour and folder requesters. Each answers nothing (false, nullopt) when
// cancelled or when there is no display.
#include <cstdint>
#include <optional>
#include <string>

namespace host::gui {

// `rgb` (0xRRGGBB) is the initial colour and, when confirmed, the chosen one.
// Colours chosen earlier stay offered as custom colours, at most 16.
bool requestColor(uint32_t& rgb);

// A folder, starting at `path`; the prompt is the title.
std::optional<std::string> requestDir(const std::string& prompt, const std::string& path);

// A font: family, size in points and style. While KORVO_FONT_REQUEST_ANSWER
// is set (tests) no dialog shows: "cancel" cancels, anything else is the
// chosen font as a font description ("Liberation Sans Bold Italic 12").
struct ChosenFont {
    std::string family;
    int points = 0;
    bool bold = false;
    bool italic = false;
};
std::optional<ChosenFont> requestFont();

}  // namespace host::gui
