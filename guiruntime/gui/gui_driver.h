#pragma once
// The GUI driver: the factory of every gadget and the owner of the standard
// dialogs. One driver is current while the "Gui" subsystem runs.
#include <cstdint>
#include <string>

#include "guiruntime/module/krmodule.h"

class KRButton;
class KRComboBox;
class KRHtmlView;
class KRIconStrip;
class KRToolBar;
class KRListBox;
class KRProgBar;
class KRSlider;
class KRTextArea;
class KRTreeView;
class KRDesktop;
class KRFont;
class KRGroup;
class KRLabel;
class KRPanel;
class KRSplitter;
class KRTabber;
class KRString;
class KRTextField;
class KRWindow;

class KRGuiDriver : public KRModule {
public:
    // Each takes the group (null for none) and the creating style.
    virtual KRLabel* createLabel(KRGroup* group, int32_t style) = 0;
    virtual KRButton* createButton(KRGroup* group, int32_t style) = 0;
    virtual KRTextField* createTextField(KRGroup* group, int32_t style) = 0;
    virtual KRWindow* createWindow(KRGroup* group, int32_t style) = 0;
    virtual KRTabber* createTabber(KRGroup* group, int32_t style) = 0;
    virtual KRPanel* createPanel(KRGroup* group, int32_t style) = 0;
    virtual KRSplitter* createSplitter(KRGroup* group, int32_t style) = 0;
    virtual KRSlider* createSlider(KRGroup* group, int32_t style) = 0;
    virtual KRProgBar* createProgBar(KRGroup* group, int32_t style) = 0;
    virtual KRComboBox* createComboBox(KRGroup* group, int32_t style) = 0;
    virtual KRListBox* createListBox(KRGroup* group, int32_t style) = 0;
    virtual KRTreeView* createTreeView(KRGroup* group, int32_t style) = 0;
    virtual KRTextArea* createTextArea(KRGroup* group, int32_t style) = 0;
    virtual KRHtmlView* createHtmlView(KRGroup* group, int32_t style) = 0;
    virtual KRToolBar* createToolBar(KRGroup* group, int32_t style) = 0;
    // The strip of a picture file; null when the file does not load.
    virtual KRIconStrip* loadIconStrip(const std::string& file) = 0;
    virtual KRDesktop* desktop() = 0;

    virtual void notify(const std::string& text, bool serious) = 0;
    virtual bool confirm(const std::string& text, bool serious) = 0;
    virtual int32_t proceed(const std::string& text, bool serious) = 0;  // 1, 0 or -1
    virtual KRFont* requestFont() = 0;  // null when cancelled
    // `rgb` is 0xRRGGBB in and, when confirmed, out.
    virtual bool requestColor(uint32_t& rgb) = 0;
    virtual KRString* requestDir(KRString* prompt, KRString* path) = 0;  // null when cancelled
    virtual KRString* requestFile(KRString* prompt, KRString* extensions, bool save, KRString* defaultName) = 0;
};

void setGuiDriver(KRGuiDriver* driver);
// The current driver; "No GUI driver" when none runs.
KRGuiDriver* guiDriver();
