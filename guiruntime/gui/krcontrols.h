#pragma once
// The platform-independent controls beyond labels, buttons and text fields:
// sliders, progress bars, combo and list boxes, tree views with their nodes,
// and text areas.
#include <cstdint>
#include <vector>

#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/object/krresource.h"

class KRSlider : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual int32_t value() = 0;
    virtual void setValue(int32_t value) = 0;
    virtual void setRange(int32_t visible, int32_t total);  // stores both

    int32_t visible = 0, total = 0;
};

class KRProgBar : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual void update(float progress);  // stores it

    float progress = 0;
};

// A gadget that shows a list of items kept in its item array; the base
// versions act on the array only.
class KRItemGadget {
public:
    KRItemGadget();
    virtual ~KRItemGadget();
    virtual void clear();
    virtual void add(KRString* text, int32_t icon);
    virtual void insert(int32_t index, KRString* text, int32_t icon);
    virtual void modify(int32_t index, KRString* text, int32_t icon);
    virtual void remove(int32_t index);
    virtual void select(int32_t index);

    KRRef<KRItemArray> items;

    KRItemGadget(const KRItemGadget&) = delete;
    KRItemGadget& operator=(const KRItemGadget&) = delete;
};

class KRComboBox : public KRGadget, public KRItemGadget {
public:
    using KRGadget::KRGadget;
};

class KRListBox : public KRGadget, public KRItemGadget {
public:
    using KRGadget::KRGadget;
};

class KRTreeViewNode : public KRObject {
public:
    // Appended to the parent's children (null: a root).
    explicit KRTreeViewNode(KRTreeViewNode* parent);
    // Releases the children first to last, then leaves the parent's list.
    ~KRTreeViewNode() override;

    virtual void select() = 0;
    virtual void expand() = 0;
    virtual void collapse() = 0;
    virtual void modify(KRString* text, int32_t icon) = 0;
    virtual KRTreeViewNode* add(KRString* text, int32_t icon) = 0;
    virtual KRTreeViewNode* insert(int32_t index, KRString* text, int32_t icon) = 0;

    KRTreeViewNode* parent;
    std::vector<KRTreeViewNode*> children;  // in order, no references
};

class KRTreeView : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual KRTreeViewNode* rootNode() = 0;
    virtual KRTreeViewNode* selectedNode() = 0;
};

class KRTextArea : public KRGadget {
public:
    using KRGadget::KRGadget;
    enum Units { kCharacters = 1, kLines = 2 };

    virtual void setTabs(int32_t tabs) = 0;
    virtual void setTextColor(int32_t r, int32_t g, int32_t b) = 0;
    virtual void setBackColor(int32_t r, int32_t g, int32_t b) = 0;
    virtual int32_t length(int32_t units) = 0;
    virtual int32_t selectionLength(int32_t units) = 0;
    virtual int32_t cursor(int32_t units) = 0;
    virtual int32_t lineOfChar(int32_t character) = 0;
    virtual int32_t charOfLine(int32_t line) = 0;
    virtual void addText(KRString* text) = 0;
    virtual void setText(KRString* text, int32_t pos, int32_t len, int32_t units) = 0;
    virtual void format(int32_t r, int32_t g, int32_t b, int32_t flags, int32_t pos, int32_t len, int32_t units) = 0;
    virtual KRString* getText(int32_t pos, int32_t len, int32_t units) = 0;  // a new reference
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual int32_t lineLength(int32_t line);

    using KRGadget::setText;
};

class KRHtmlView : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual void go(KRString* url) = 0;
    virtual void run(KRString* script) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual int32_t status() = 0;
    virtual KRString* currentUrl() = 0;  // a new reference
    virtual KRString* eventUrl() = 0;    // a new reference
};

// A row of square icons cut from one picture.
class KRIconStrip : public KRResource {
public:
    virtual int32_t count() = 0;
    virtual int32_t iconWidth() = 0;
    virtual int32_t iconHeight() = 0;
};

class KRToolBar : public KRGadget {
public:
    using KRGadget::KRGadget;
    virtual void enableItem(int32_t index, bool on) {}
    virtual void setTips(KRString* tips) {}
};
