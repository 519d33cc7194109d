#pragma once
// Objects that belong to gadgets: the item list of tab groups, combo boxes
// and list boxes, and the tree of a window's menus.
#include <cstdint>
#include <vector>

#include "guiruntime/object/krobject.h"
#include "guiruntime/object/krref.h"

class KRString;

class KRItemArray final : public KRObject {
public:
    ~KRItemArray() override;

    // Every index outside its range is "Gadget item list index out of range".
    void clear();
    void add(KRString* text);                   // retained, appended
    void insert(int32_t index, KRString* text);  // index 0 to count
    void modify(int32_t index, KRString* text);
    void remove(int32_t index);
    void select(int32_t index);  // a negative index selects none
    int32_t count() const { return static_cast<int32_t>(texts_.size()); }
    int32_t selected() const { return selected_; }
    KRString* text(int32_t index);  // a new reference

private:
    void check(int32_t index, int32_t limit) const;

    int32_t selected_ = -1;
    std::vector<KRRef<KRString>> texts_;
};

class KRMenu final : public KRObject {
public:
    // Appended to the parent's children (null: a root); the parent holds the
    // only reference.
    KRMenu(KRString* text, int32_t id, KRMenu* parent);
    // Releases the children first to last; a child held elsewhere is "Unable
    // to release menu child".
    void free() override;
    ~KRMenu() override;

    void setText(KRString* text);

    KRRef<KRString> text;
    int32_t id;
    bool checked = false;
    bool enabled = true;
    KRMenu* firstChild = nullptr;
    KRMenu* nextSibling = nullptr;
};
