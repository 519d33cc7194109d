#pragma once
// The native leaf controls beyond labels, buttons and text fields: sliders,
// progress bars, combo and list boxes, tree views and text areas. As with
// the other gadgets, callbacks report what the user did only; changes that
// the program asks for never call back. Without a display each keeps the
// state that the program reads back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostlayer/gui/native_gadgets.h"
#include "hostlayer/gui/native_icon_strip.h"

struct _GtkListStore;

namespace host::gui {

// A scroll bar: positions 0 to total - visible, one step per arrow, one
// page per click in the trough.
class NativeSlider final : public NativeGadget {
public:
    static std::unique_ptr<NativeSlider> create(NativeParent* parent, bool horizontal);
    void setText(const std::string&) override {}
    int value() const;
    void setValue(int value);  // clamped to the range
    void setRange(int visible, int total);

    std::function<void(int value)> onScrolled;
    // The left button goes down on the bar (true) and comes up again
    // (false): the bar's own tracking loop.
    std::function<void(bool begins)> onTracking;

private:
    NativeSlider(_GtkWidget* widget, NativeParent* parent) : NativeGadget(widget, parent) {}
    int value_ = 0, visible_ = 0, total_ = 0;  // without a display
    int quiet_ = 0;
    friend struct SliderSignals;
};

class NativeProgBar final : public NativeGadget {
public:
    static std::unique_ptr<NativeProgBar> create(NativeParent* parent);
    void setText(const std::string&) override {}
    void setPercent(int percent);  // 0 to 100

private:
    using NativeGadget::NativeGadget;
};

// The item list of a combo box or a list box; indexes as the program counts.
// An item shows the icon of its index in the current icon strip, if any.
class NativeItemList : public NativeGadget {
public:
    ~NativeItemList() override;
    void setText(const std::string&) override {}
    void clear();
    // At `index` (-1: at the end), with icon `icon` (-1: none).
    void insert(int index, const std::string& text, int icon);
    // A negative icon keeps the item's icon.
    void modify(int index, const std::string& text, int icon);
    void remove(int index);
    // The strip whose icons the items show from now on (null: none).
    void setIcons(std::shared_ptr<const NativeIconStrip> strip);
    virtual void select(int index) = 0;  // -1: none
    virtual int selected() const = 0;    // -1 for none

    // The index the user chose.
    std::function<void(int index)> onChosen;

protected:
    // Takes a reference to `store`, the items' model (null without a display).
    NativeItemList(_GtkWidget* widget, _GtkListStore* store, NativeParent* parent);
    _GtkListStore* store_;
    std::shared_ptr<const NativeIconStrip> icons_;
    int count_ = 0, selected_ = -1;  // without a display
    int quiet_ = 0;
};

class NativeComboBox final : public NativeItemList {
public:
    static std::unique_ptr<NativeComboBox> create(NativeParent* parent);
    void select(int index) override;
    int selected() const override;

private:
    using NativeItemList::NativeItemList;
    friend struct ItemListSignals;
};

class NativeListBox final : public NativeItemList {
public:
    static std::unique_ptr<NativeListBox> create(NativeParent* parent);
    void select(int index) override;
    int selected() const override;

private:
    NativeListBox(_GtkWidget* frame, _GtkWidget* view, _GtkListStore* store, NativeParent* parent)
        : NativeItemList(frame, store, parent), view_(view) {}
    _GtkWidget* view_;
    friend struct ItemListSignals;
};

// Nodes are numbered by the caller; 0 is the invisible root.
class NativeTreeView final : public NativeGadget {
public:
    static std::unique_ptr<NativeTreeView> create(NativeParent* parent);
    ~NativeTreeView() override;
    void setText(const std::string&) override {}
    // Under `parent`, at `index` among its children (past the end: last),
    // with icon `icon` (-1: none).
    void add(int node, int parent, int index, const std::string& text, int icon);
    // A negative icon keeps the node's icon.
    void modify(int node, const std::string& text, int icon);
    // The strip whose icons the nodes show from now on (null: none).
    void setIcons(std::shared_ptr<const NativeIconStrip> strip);
    // With every node below it; an unknown node is ignored.
    void remove(int node);
    void select(int node);
    void expand(int node, bool open);

    // The node the user selected.
    std::function<void(int node)> onSelected;

private:
    NativeTreeView(_GtkWidget* frame, _GtkWidget* view, NativeParent* parent);
    struct Rows;
    _GtkWidget* view_;
    std::unique_ptr<Rows> rows_;
    std::shared_ptr<const NativeIconStrip> icons_;
    int quiet_ = 0;
    friend struct TreeSignals;
};

// Multi-line text. Positions count characters with a line break as one
// ("\n"), which is how text crosses this interface too.
class NativeTextArea final : public NativeGadget {
public:
    static std::unique_ptr<NativeTextArea> create(NativeParent* parent, bool wrap);
    ~NativeTextArea() override;
    void setText(const std::string&) override {}
    std::string text() const;  // Windows-1252
    void selection(int* start, int* end) const;
    void setSelection(int start, int end);
    // Replaces [start, end) and leaves the caret after the new text.
    void replace(int start, int end, const std::string& text);
    // Colour 0xRRGGBB. False when [start, end) already looked so throughout.
    bool format(int start, int end, uint32_t rgb, bool bold, bool italic);
    void setTextColor(uint32_t rgb);
    void setBackColor(uint32_t rgb);
    void setTabStep(int pixels);

    // An edit by the user, once it is done.
    std::function<void()> onUserChange;
    // The caret or selection moved by the user.
    std::function<void()> onUserSelect;

private:
    NativeTextArea(_GtkWidget* frame, _GtkWidget* view, NativeParent* parent);
    struct Buffer;
    _GtkWidget* view_;
    std::unique_ptr<Buffer> buffer_;
    friend struct TextAreaSignals;
};

// Line breaks written CR LF or CR become one "\n", as text areas hold them.
std::string withLineFeeds(std::string_view text);

}  // namespace host::gui
