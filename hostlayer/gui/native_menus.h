#pragma once
// Menu entries as the window's menu bar shows them, and how a menu text
// becomes a label with a mnemonic and an accelerator text.
#include <string>
#include <vector>

#include "hostlayer/gui/native_gadgets.h"

namespace host::gui {

struct MenuEntry {
    std::string text;  // Windows-1252; "&" marks the mnemonic, a tab the accelerator text
    int id = 0;
    bool checked = false;
    bool enabled = true;
    std::vector<MenuEntry> children;
};

struct MenuLabel {
    std::string mnemonic;     // "_" before the mnemonic, "__" for a "_" of the text
    std::string accelerator;  // the text after the first tab
};

// "&File" gives "_File"; "&&" gives "&"; "Open\tCtrl+O" gives "Open" with
// the accelerator "Ctrl+O".
MenuLabel menuLabelOf(const std::string& text);

}  // namespace host::gui
