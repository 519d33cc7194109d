/*
 * Keeps runtime nodes in step with the items of a native tree view, matched by integer id. A node
 * enters the view's map when it is constructed and leaves it, along with its native item, when
 * destroyed; a native selection is looked up in the same map. The nodes share a Tree that points
 * back to the view, and the view clears that pointer as it goes, so nodes that outlive it do
 * nothing.
 */
#include "guiruntime/event/krevent.h"
#include "guiruntime/gui/win32_controls.h"

namespace kev = kr_event;

Win32TreeView::Win32TreeView(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeTreeView::create(nativeClientOf(group))),
      tree_(std::make_shared<Win32TreeViewNode::Tree>(Win32TreeViewNode::Tree{this})) {
    // After every member: the root enters the node map.
    root_ = adopted(new Win32TreeViewNode(tree_, 0, nullptr));
    native_->onSelected = [this](int id) {
        auto it = nodes_.find(id);
        // An id without a node emits nothing and leaves selected_ alone.
        if (it == nodes_.end()) return;
        selected_ = it->second;
        emit(kev::kGadgetAction, 0, 0, 0, 0);
    };
}

Win32TreeView::~Win32TreeView() {
    // Released while the view pointer is still set, so a node freed here can still remove its
    // native item and map entry.
    root_.reset();
    tree_->view = nullptr;
}

void Win32TreeView::setIconStrip(KRIconStrip* strip) {
    native_->setIcons(nativeIcons(strip));
    KRTreeView::setIconStrip(strip);
}

Win32TreeViewNode::Win32TreeViewNode(std::shared_ptr<Tree> tree, int32_t nodeId, Win32TreeViewNode* parent)
    : KRTreeViewNode(parent), id(nodeId), tree_(std::move(tree)) {
    tree_->view->nodes_[id] = this;
}

Win32TreeViewNode::~Win32TreeViewNode() {
    // The root's removal empties the whole tree.
    if (Win32TreeView* view = tree_->view) {
        view->native_->remove(id);
        view->nodes_.erase(id);
        // Keeps selected_ from pointing at a freed node.
        if (view->selected_ == this) view->selected_ = nullptr;
    }
}

void Win32TreeViewNode::select() {
    Win32TreeView* view = tree_->view;
    if (!view) return;
    view->native_->select(id);
    view->selected_ = this;
}

void Win32TreeViewNode::expand() {
    if (Win32TreeView* view = tree_->view) view->native_->expand(id, true);
}

void Win32TreeViewNode::collapse() {
    if (Win32TreeView* view = tree_->view) view->native_->expand(id, false);
}

void Win32TreeViewNode::modify(KRString* text, int32_t icon) {
    if (Win32TreeView* view = tree_->view) view->native_->modify(id, text->str(), icon < 0 ? -1 : icon);
}

KRTreeViewNode* Win32TreeViewNode::add(KRString* text, int32_t icon) {
    return insert(static_cast<int32_t>(children.size()), text, icon);
}

KRTreeViewNode* Win32TreeViewNode::insert(int32_t index, KRString* text, int32_t icon) {
    Win32TreeView* view = tree_->view;
    if (!view) return nullptr;
    // First for an index up to 0, last for one at or past the child count.
    const int32_t count = static_cast<int32_t>(children.size());
    // With 3 children, -2 gives 0, 1 stays 1, and 3 gives -1, which stands for the end.
    const int32_t position = index <= 0 ? 0 : index >= count ? -1 : index;
    const int32_t nodeId = view->nextId_++;
    // The native item comes first; the node made below then registers under the same id.
    view->native_->add(nodeId, id, position, text->str(), icon < 0 ? -1 : icon);
    // Whatever its place in the tree, the node joins the end of the list.
    return new Win32TreeViewNode(tree_, nodeId, this);
}
