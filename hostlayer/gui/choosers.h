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

}  // namespace host::gui
