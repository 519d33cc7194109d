#pragma once
// The native classes of sliders, progress bars, combo and list boxes, tree
// views and text areas: each forwards to its native control, keeps the base
// state, and turns what the user does into gadget-action records.
#include <map>
#include <memory>

#include "guiruntime/event/krevent.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "hostlayer/gui/native_controls.h"

class Win32Slider final : public Win32Control<KRSlider, host::gui::NativeSlider> {
public:
    Win32Slider(KRGroup* group, int32_t style);
    int32_t value() override;
    void setValue(int32_t value) override;
    void setRange(int32_t visible, int32_t total) override;
};

class Win32ProgBar final : public Win32Control<KRProgBar, host::gui::NativeProgBar> {
public:
    Win32ProgBar(KRGroup* group, int32_t style);
    void update(float progress) override;
};

// The icon strip that a gadget's native side shows, or null.
std::shared_ptr<const host::gui::NativeIconStrip> nativeIcons(KRIconStrip* strip);

// The icon that an item of a tab group, combo box or list box shows: the one
// asked for while the gadget has an icon strip, else none (-1).
inline int32_t itemIcon(const KRGadget& gadget, int32_t icon) {
    return gadget.iconStrip && icon >= 0 ? icon : -1;
}

// The item operations of combo and list boxes: the array's checks first,
// then the control, then the array. An item takes its icon only while the
// gadget has an icon strip.
template <class Base, class Native>
class Win32ItemControl : public Win32Control<Base, Native> {
public:
    void clear() override {
        this->native_->clear();
        Base::clear();
    }
    void add(KRString* text, int32_t icon) override {
        this->native_->insert(-1, text->str(), itemIcon(*this, icon));
        Base::add(text, icon);
    }
    void insert(int32_t index, KRString* text, int32_t icon) override {
        Base::insert(index, text, icon);
        this->native_->insert(index, text->str(), itemIcon(*this, icon));
        syncSelection();
    }
    void modify(int32_t index, KRString* text, int32_t icon) override {
        Base::modify(index, text, icon);
        this->native_->modify(index, text->str(), itemIcon(*this, icon));
    }
    void setIconStrip(KRIconStrip* strip) override {
        this->native_->setIcons(nativeIcons(strip));
        Base::setIconStrip(strip);
    }
    void remove(int32_t index) override {
        Base::remove(index);
        this->native_->remove(index);
        syncSelection();
    }
    void select(int32_t index) override {
        Base::select(index);
        this->native_->select(index);
    }

protected:
    Win32ItemControl(KRGroup* group, int32_t style, std::unique_ptr<Native> native)
        : Win32Control<Base, Native>(group, style, std::move(native)) {
        this->native_->onChosen = [this](int index) {
            this->items->select(index);
            this->emit(kr_event::kGadgetAction, index, 0, 0, 0);
        };
    }
    void syncSelection() { this->items->select(this->native_->selected()); }
};

class Win32ComboBox final : public Win32ItemControl<KRComboBox, host::gui::NativeComboBox> {
public:
    Win32ComboBox(KRGroup* group, int32_t style);
};

class Win32ListBox final : public Win32ItemControl<KRListBox, host::gui::NativeListBox> {
public:
    Win32ListBox(KRGroup* group, int32_t style);
};

class Win32TreeView;

class Win32TreeViewNode final : public KRTreeViewNode {
public:
    // Shared by the nodes of one tree; cleared when the tree view dies.
    struct Tree {
        Win32TreeView* view;
    };

    Win32TreeViewNode(std::shared_ptr<Tree> tree, int32_t id, Win32TreeViewNode* parent);
    ~Win32TreeViewNode() override;

    void select() override;
    void expand() override;
    void collapse() override;
    void modify(KRString* text, int32_t icon) override;
    KRTreeViewNode* add(KRString* text, int32_t icon) override;
    KRTreeViewNode* insert(int32_t index, KRString* text, int32_t icon) override;

    const int32_t id;  // the native node; 0 for the root

private:
    std::shared_ptr<Tree> tree_;
};

class Win32TreeView final : public Win32Control<KRTreeView, host::gui::NativeTreeView> {
public:
    Win32TreeView(KRGroup* group, int32_t style);
    ~Win32TreeView() override;
    KRTreeViewNode* rootNode() override { return root_; }
    KRTreeViewNode* selectedNode() override { return selected_; }
    void setIconStrip(KRIconStrip* strip) override;

private:
    friend class Win32TreeViewNode;
    std::shared_ptr<Win32TreeViewNode::Tree> tree_;
    KRRef<Win32TreeViewNode> root_;
    Win32TreeViewNode* selected_ = nullptr;
    std::map<int32_t, Win32TreeViewNode*> nodes_;
    int32_t nextId_ = 1;
};

class CrLfText;

class Win32TextArea final : public Win32Control<KRTextArea, host::gui::NativeTextArea> {
public:
    Win32TextArea(KRGroup* group, int32_t style);

    void setTabs(int32_t tabs) override;
    void setTextColor(int32_t r, int32_t g, int32_t b) override;
    void setBackColor(int32_t r, int32_t g, int32_t b) override;
    int32_t length(int32_t units) override;
    int32_t selectionLength(int32_t units) override;
    int32_t cursor(int32_t units) override;
    int32_t lineOfChar(int32_t character) override;
    int32_t charOfLine(int32_t line) override;
    void addText(KRString* text) override;
    void setText(KRString* text, int32_t pos, int32_t len, int32_t units) override;
    void format(int32_t r, int32_t g, int32_t b, int32_t flags, int32_t pos, int32_t len, int32_t units) override;
    KRString* getText(int32_t pos, int32_t len, int32_t units) override;
    void lock() override;
    void unlock() override;
    using Win32Control::setText;

private:
    // The range in CR LF characters; false when it is empty.
    bool convert(const CrLfText& text, int32_t* pos, int32_t* len, int32_t units);

    int32_t locks_ = 0;
    int32_t savedStart_ = 0, savedEnd_ = 0;
};
