// A window's menu bar, status bar, minimum size and window-manager states.
#include "guiruntime/event/event_filter.h"
#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "hostlayer/gui/native_menus.h"

namespace {

constexpr int32_t kStatusBar = 8;

std::vector<host::gui::MenuEntry> entriesOf(const KRMenu* menu) {
    std::vector<host::gui::MenuEntry> entries;
    for (const KRMenu* child = menu->firstChild; child; child = child->nextSibling) {
        host::gui::MenuEntry entry;
        entry.text = child->text->str();
        entry.id = child->id;
        entry.checked = child->checked;
        entry.enabled = child->enabled;
        entry.children = entriesOf(child);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

void Win32Window::connectMenuAndState() {
    // A menu record has no source: it reaches the program from the window's menu.
    native_->onMenu = [](int id) { postEvent(KREvent{kr_event::kMenuCommand, id, 0, 0, 0, 0}); };
    // The user's way through the menus is a modal loop, with records of its
    // own at its beginning and end.
    native_->onMenuLoop = [](bool begins) {
        postEvent(KREvent{begins ? kr_event::kModalBegin : kr_event::kModalEnd, 0, 0, 0, 0, 0});
    };
    native_->onState = [this](bool isMinimised, bool isMaximised) {
        minimised = isMinimised, maximised = isMaximised;
        emit(kr_event::kWindowSize, 0, width, height, 0);
    };
}

void Win32Window::updateMenu() {
    if (!menu) return;
    native_->setMenu(entriesOf(menu));
    // A bar new to the window takes the top of its client area.
    KRGroup::setShape(x, y, width, height);
}

void Win32Window::activateWindow() {
    native_->focus();
    KRWindow::activateWindow();
}

void Win32Window::setMinSize(int32_t w, int32_t h) {
    native_->setMinSize(w, h);
    KRWindow::setMinSize(w, h);
}

int32_t Win32Window::setStatusText(KRString* t) {
    if (!(style & kStatusBar)) return 0;
    native_->setStatusText(t->str());
    return 1;
}

void Win32Window::minimize() {
    native_->minimize();
    KRWindow::minimize();
}

void Win32Window::maximize() {
    native_->maximize();
    KRWindow::maximize();
}

void Win32Window::restore() {
    native_->restore();
    KRWindow::restore();
}
