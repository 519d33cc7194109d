/*
 * Turns a menu caption with '&' shortcuts into GTK's underscore form and splits off the
 * accelerator after the first tab.
 */
#include "hostlayer/gui/native_menus.h"

namespace host::gui {

MenuLabel menuLabelOf(const std::string& text) {
    MenuLabel label;
    const size_t tab = text.find('\t');
    const std::string caption = text.substr(0, tab);
    if (tab != std::string::npos) label.accelerator = text.substr(tab + 1);
    // "&Cut && _Paste" becomes "_Cut & __Paste"; an '&' at the very end has no letter to mark and
    // stays as it is.
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '_') {
            label.mnemonic += "__";
        } else if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            label.mnemonic += '&';
            ++i;
        } else if (c == '&' && i + 1 < caption.size()) {
            label.mnemonic += '_';
        } else {
            label.mnemonic += c;
        }
    }
    return label;
}

}  // namespace host::gui
