#pragma once
// The platform-independent gadgets: the state that commands read back, the
// operations each platform class implements, groups with their children, and
// the rule by which a gadget follows its group's size.
#include <cstdint>
#include <vector>

#include "guiruntime/event/event_source.h"
#include "guiruntime/object/krref.h"

class KRFont;
class KRGroup;
class KRIconStrip;
class KRMenu;
class KRString;

class KRGadget : public KREventSource {
public:
    // Joins the group's children (a null group: a gadget without parent).
    KRGadget(KRGroup* group, int32_t style);
    ~KRGadget() override;

    // The base versions store the field; platform classes act first.
    virtual void setFont(KRFont* font);  // retained
    virtual void setText(KRString* text);  // retained
    virtual void setShape(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void setVisible(bool on);
    virtual void setEnabled(bool on);
    virtual void activate() {}
    virtual void setIconStrip(KRIconStrip* strip);  // retained
    // Follows the group's client size by the edge modes.
    virtual void layout();

    // Remembers the shape and the group's client size to scale from.
    void captureLayoutBasis();
    void setLayoutModes(int32_t left, int32_t right, int32_t top, int32_t bottom);

    KRGroup* group;
    int32_t style;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool enabled = true;
    KRRef<KRFont> font;
    KRRef<KRString> text;
    KRRef<KRIconStrip> iconStrip;

    struct Rect {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    Rect basis;
    int32_t basisParentWidth = 1, basisParentHeight = 1;
    // 0: the edge follows the opposite one at the basis size; 1: keeps its
    // distance to the group's edge on its side; 2: keeps its position in
    // proportion to the group's size.
    int32_t leftMode = 0, topMode = 0, rightMode = 0, bottomMode = 0;
};

class KRGroup : public KRGadget {
public:
    using KRGadget::KRGadget;

    // Releases the children first to last; a child that the program still
    // holds elsewhere is "Error removing child gadget".
    void free() override;

    // Stores the shape; when the client size changed, lays out the children.
    void setShape(int32_t x, int32_t y, int32_t width, int32_t height) override;
    virtual void layoutChildren();
    virtual void clientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) = 0;

    void addChild(KRGadget* child);
    // "Error removing gadget from group" when it is not a child.
    void removeChild(KRGadget* child);

    int32_t clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
    std::vector<KRGadget*> children;  // creation order, no references
};

class KRDesktop : public KRGroup {
public:
    KRDesktop() : KRGroup(nullptr, 0) {}
};

class KRWindow : public KRGroup {
public:
    // With a root menu of empty text and id -1.
    KRWindow(KRGroup* group, int32_t style);
    // No longer the active window.
    ~KRWindow() override;
    // Releases the menu tree, then as a group.
    void free() override;
    void layout() override {}  // windows stay where the user put them

    // The base versions keep the state only; platform classes act first.
    virtual void updateMenu() {}
    virtual void activateWindow() { active = this; }
    virtual void setMinSize(int32_t width, int32_t height);
    // What the status bar took: 0 without one.
    virtual int32_t setStatusText(KRString*) { return 0; }
    virtual void minimize() { minimised = true, maximised = false; }
    virtual void maximize() { minimised = false, maximised = true; }
    virtual void restore() { minimised = false, maximised = false; }

    // The window last activated; null when none or after it was freed.
    static KRWindow* active;

    KRRef<KRMenu> menu;
    bool minimised = false;
    bool maximised = false;
    int32_t minWidth = 0, minHeight = 0;
};

class KRLabel : public KRGadget {
public:
    using KRGadget::KRGadget;
};

class KRButton : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual int32_t state() = 0;
    virtual void setState(int32_t state) = 0;
};

class KRTextField : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual KRString* currentText() = 0;  // a new reference
};
