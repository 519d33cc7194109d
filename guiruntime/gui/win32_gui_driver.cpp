// The native GUI driver: makes the gadgets, the desktop and the default font,
// and shows the message boxes and the font, colour, folder and file dialogs.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/font/krfont.h"
#include "guiruntime/gui/gui_driver.h"
#include "guiruntime/gui/requesters.h"
#include "guiruntime/gui/win32_controls.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "guiruntime/gui/win32_groups.h"
#include "guiruntime/gui/win32_html_view.h"
#include "guiruntime/gui/win32_tool_bar.h"
#include "guiruntime/gui/window_keeper.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/gui/app_activation.h"
#include "hostlayer/gui/choosers.h"
#include "hostlayer/gui/file_requester.h"
#include "hostlayer/gui/modal_wait.h"
#include "hostlayer/image/image_file.h"

namespace {

// Not owned. startup() sets it and shutdown() clears it; guiDriver() raises an error while it is
// null.
KRGuiDriver* currentDriver = nullptr;

// A dialog's wait lets the pump run, so other windows' records are queued.
void waitInPump() {
    // No null check is needed here: startup() installs this function only when an event driver
    // exists.
    eventDriver()->wait(-1);
}

// Keeps "no answer" apart from an empty one: a missing value gives null, an empty string still
// gives a KRString.
KRString* stringOrNull(const std::optional<std::string>& text) {
    return text ? KRString::make(*text) : nullptr;
}

// Makes the gadgets and runs the dialogs for the program. startup() publishes the object through
// setGuiDriver() and hands the host two callbacks, and shutdown() takes both back. Each create
// method passes its new gadget through made(), so the caller receives it with the default font
// already set.
class Win32GuiDriver final : public KRGuiDriver {
public:
    Win32GuiDriver() { init("Win32GuiDriver", "Gui", "Native"); }

    bool startup() override {
        startSubsystem("Screen");
        // The system's dialog font: 8 points, a height of 12 for its size.
        defaultFont_ = Win32Font::openWithPointSize("MS Shell Dlg", -11, 0, 12);
        // A font that fails to open leaves defaultFont_ null; made() then skips setFont() and
        // startup still succeeds.
        if (defaultFont_) addResource(defaultFont_);
        desktop_ = new Win32Desktop;
        addResource(desktop_);
        // Without an event driver (it starts first) dialogs step the GUI themselves.
        host::gui::setModalWaiter(eventDriver() ? waitInPump : nullptr);
        // The application losing the focus suspends the program's records
        // (with auto-suspend, the program too) until it comes back.
        host::gui::setApplicationActivation([](bool active) {
            // Source 0: the record speaks for the whole application, not for one gadget.
            postEvent(KREvent{active ? kr_event::kAppResume : kr_event::kAppSuspend, 0, 0, 0, 0, 0});
        });
        setGuiDriver(this);
        return true;
    }

    // The host callbacks go first, so that neither can fire into a driver that is going down. The
    // current driver is cleared only if it is still this one, which leaves a driver installed
    // later in place. The font and desktop were passed to addResource(), so only the pointers are
    // dropped here.
    void shutdown() override {
        host::gui::setModalWaiter(nullptr);
        host::gui::setApplicationActivation(nullptr);
        if (currentDriver == this) setGuiDriver(nullptr);
        defaultFont_ = nullptr;
        desktop_ = nullptr;
    }

    KRLabel* createLabel(KRGroup* group, int32_t style) override { return made(new Win32Label(group, style)); }
    KRButton* createButton(KRGroup* group, int32_t style) override { return made(new Win32Button(group, style)); }
    KRTextField* createTextField(KRGroup* group, int32_t style) override {
        return made(new Win32TextField(group, style));
    }
    KRWindow* createWindow(KRGroup* group, int32_t style) override {
        auto* window = made(new Win32Window(group, style));
        // A window inside a group is finished here. Only a top-level window is added as a resource
        // and offered to the window keeper.
        if (group) return window;
        addResource(window);
        host::gui::NativeParent* owner = nullptr;
        // The keeper is optional. The owner it fills in is used only when it returns true;
        // otherwise the window stays without one.
        if (WindowKeeper keep = windowKeeper(); keep && keep(window, &owner)) window->setOwner(owner);
        return window;
    }
    KRTabber* createTabber(KRGroup* group, int32_t style) override { return made(new Win32Tabber(group, style)); }
    KRPanel* createPanel(KRGroup* group, int32_t style) override { return made(new Win32Panel(group, style)); }
    KRSplitter* createSplitter(KRGroup* group, int32_t style) override {
        return made(new Win32Splitter(group, style));
    }
    KRSlider* createSlider(KRGroup* group, int32_t style) override { return made(new Win32Slider(group, style)); }
    KRProgBar* createProgBar(KRGroup* group, int32_t style) override { return made(new Win32ProgBar(group, style)); }
    KRComboBox* createComboBox(KRGroup* group, int32_t style) override {
        return made(new Win32ComboBox(group, style));
    }
    KRListBox* createListBox(KRGroup* group, int32_t style) override { return made(new Win32ListBox(group, style)); }
    KRTreeView* createTreeView(KRGroup* group, int32_t style) override {
        return made(new Win32TreeView(group, style));
    }
    KRTextArea* createTextArea(KRGroup* group, int32_t style) override {
        return made(new Win32TextArea(group, style));
    }
    KRHtmlView* createHtmlView(KRGroup* group, int32_t style) override {
        return made(new Win32HtmlView(group, style));
    }
    KRToolBar* createToolBar(KRGroup* group, int32_t style) override { return made(new Win32ToolBar(group, style)); }
    KRIconStrip* loadIconStrip(const std::string& file) override {
        const std::unique_ptr<host::ImageFile> image = host::ImageFile::load(host::resolvePath(file));
        // An unreadable file and an empty picture both give null, so the strip built below has at
        // least one pixel to take its transparent colour from.
        if (!image || image->width() <= 0 || image->height() <= 0) return nullptr;
        return new Win32IconStrip(*image);
    }
    KRDesktop* desktop() override { return desktop_; }

    // The leading :: in these three methods picks the global function; without it each would call
    // itself without end.
    void notify(const std::string& text, bool serious) override { ::notify(text, serious); }
    bool confirm(const std::string& text, bool serious) override { return ::confirm(text, serious); }
    int32_t proceed(const std::string& text, bool serious) override { return ::proceed(text, serious); }

    KRFont* requestFont() override {
        const auto chosen = host::gui::requestFont();
        if (!chosen) return nullptr;
        const int32_t style = (chosen->bold ? KRFont::kBold : 0) | (chosen->italic ? KRFont::kItalic : 0);
        // The dialog's character height in pixels at 96 dots per inch.
        const int32_t height = -((chosen->points * 96 + 36) / 72);
        // Adding 36, half of 72, rounds the height to the nearest pixel: 11 points give (1056 +
        // 36) / 72 = 15, where plain division would give 14. The value is negated, as in the -11
        // of the default font, and serves as both height and size.
        Win32Font* font = Win32Font::openWithPointSize(chosen->family.c_str(), height, style, height);
        if (font) addResource(font);
        return font;
    }

    bool requestColor(uint32_t& rgb) override { return host::gui::requestColor(rgb); }

    KRString* requestDir(KRString* prompt, KRString* path) override {
        return stringOrNull(host::gui::requestDir(prompt->str(), path->str()));
    }

    KRString* requestFile(KRString* prompt, KRString* extensions, bool save, KRString* defaultName) override {
        // The fields are filled by position, so their order must match the declaration of
        // FileRequest.
        const host::gui::FileRequest request{prompt->str(), extensions->str(), save, defaultName->str()};
        return stringOrNull(host::gui::requestFile(request));
    }

private:
    // Every gadget starts with the default font.
    template <class T>
    T* made(T* gadget) {
        // Runs once the gadget's constructor has finished, so its native side already exists when
        // the font arrives.
        if (defaultFont_) gadget->setFont(defaultFont_);
        return gadget;
    }

    Win32Font* defaultFont_ = nullptr;
    Win32Desktop* desktop_ = nullptr;
};

}  // namespace

// Null is accepted and means that there is no driver.
void setGuiDriver(KRGuiDriver* driver) {
    currentDriver = driver;
}

KRGuiDriver* guiDriver() {
    if (!currentDriver) raiseError("No GUI driver");
    return currentDriver;
}

// The driver is made on the first call and the same object is returned from then on. It becomes
// the current driver only when startup() runs.
KRModule& guiDriverModule() {
    static Win32GuiDriver driver;
    return driver;
}
