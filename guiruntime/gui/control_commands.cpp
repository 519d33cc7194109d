// The commands of sliders, progress bars, combo and list boxes, tree views,
// text areas, icon strips, tool bars and HTML views: each checks its handles and calls one operation.
#include "guiruntime/font/krfont.h"
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/gui/gui_driver.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

// Turns the program's integer handles into gadgets, tree nodes and icon strips, and passes each
// command on to one of their operations. Creation commands check the group, let the current GUI
// driver make the gadget and hand it to finishCreation, whose result is the program's handle. The
// other commands cast their handle to the kind they need and forward the arguments as they came,
// so the meaning of positions, units and flags lies with the control. One registration function
// ties the functions to their command names and defaults.
void registerItemCommands(SymbolAdder add);

namespace {

// One body serves several creation commands: the driver's factory method is a template argument,
// so each kind gets a plain function of its own that can be registered. The group is cast before
// the driver is asked to make anything.
template <class T, T* (KRGuiDriver::*Create)(KRGroup*, int32_t)>
int create(int x, int y, int width, int height, int group, int style) {
    KRGroup* g = castGroup(group);
    return finishCreation((guiDriver()->*Create)(g, style), x, y, width, height, nullptr);
}

// Gadgets other than sliders leave it alone.
void setSliderRange(int gadget, int visible, int total) {
    // Two checks with different outcomes: the handle must be a gadget for castHandle, while a
    // gadget of another kind only makes the dynamic_cast null and the command does nothing.
    if (auto* slider = dynamic_cast<KRSlider*>(castHandle<KRGadget>(gadget, "Gadget"))) slider->setRange(visible, total);
}

// Unlike SetSliderRange, this asks castHandle for the exact kind, so another gadget is not quietly
// passed over. The progress value is forwarded without a range check.
void updateProgBar(int progBar, float progress) {
    castHandle<KRProgBar>(progBar, "ProgBar Gadget")->update(progress);
}

// ---- Tree views ----

KRTreeView* castTreeView(int handle) {
    return castHandle<KRTreeView>(handle, "TreeView Gadget");
}

// Nodes have handles of their own, apart from the tree view's; a tree view's handle does not serve
// where a node is wanted.
KRTreeViewNode* castNode(int handle) {
    return castHandle<KRTreeViewNode>(handle, "TreeView Node");
}

// Gives the node under which a program adds its first entries, since the add and insert commands
// take a parent node and not a tree.
int treeViewRoot(int tree) {
    return handleOf(castTreeView(tree)->rootNode());
}

int selectedTreeViewNode(int tree) {
    return handleOf(castTreeView(tree)->selectedNode());
}

// Counts direct children only: a node with two children that have three each gives 2, not 8.
int countTreeViewNodes(int node) {
    return static_cast<int>(castNode(node)->children.size());
}

// The parent is cast first, so its handle is checked before a node is made. The result is the new
// node's handle, which can be a parent in its turn.
int addTreeViewNode(KRString* text, int parent, int icon) {
    KRTreeViewNode* p = castNode(parent);
    return handleOf(p->add(text, icon));
}

// Works as AddTreeViewNode does, but index is the first argument and goes to the parent's insert
// unchecked.
int insertTreeViewNode(int index, KRString* text, int parent, int icon) {
    KRTreeViewNode* p = castNode(parent);
    return handleOf(p->insert(index, text, icon));
}

void modifyTreeViewNode(int node, KRString* text, int icon) {
    castNode(node)->modify(text, icon);
}

void selectTreeViewNode(int node) {
    castNode(node)->select();
}

void expandTreeViewNode(int node) {
    castNode(node)->expand();
}

void collapseTreeViewNode(int node) {
    castNode(node)->collapse();
}

void freeTreeViewNode(int node) {
    // A handle of 0 is skipped before the cast, so freeing a node that was never made does
    // nothing. Otherwise one reference is dropped.
    if (node) KRObject::release(castNode(node));
}

// ---- Text areas ----

KRTextArea* castTextArea(int handle) {
    return castHandle<KRTextArea>(handle, "TextArea Gadget");
}

void setTextAreaTabs(int area, int tabs) {
    castTextArea(area)->setTabs(tabs);
}

// Both handles are cast before the font is set, so the area is untouched if either cast raises an
// error.
void setTextAreaFont(int area, int font) {
    KRTextArea* a = castTextArea(area);
    a->setFont(castFont(font));
}

// One command covers both colours: any background value but 0 sets the back colour, and the
// registered default of 0 sets the text colour.
void setTextAreaColor(int area, int red, int green, int blue, int background) {
    KRTextArea* a = castTextArea(area);
    if (background) a->setBackColor(red, green, blue);
    else a->setTextColor(red, green, blue);
}

int textAreaLen(int area, int units) {
    return castTextArea(area)->length(units);
}

int textAreaLineLen(int area, int line) {
    return castTextArea(area)->lineLength(line);
}

// Goes from a line to a character position; TextAreaLine below goes the other way.
int textAreaChar(int area, int line) {
    return castTextArea(area)->charOfLine(line);
}

int textAreaLine(int area, int character) {
    return castTextArea(area)->lineOfChar(character);
}

int textAreaCursor(int area, int units) {
    return castTextArea(area)->cursor(units);
}

int textAreaSelLen(int area, int units) {
    return castTextArea(area)->selectionLength(units);
}

void addTextAreaText(int area, KRString* text) {
    castTextArea(area)->addText(text);
}

// The defaults registered for pos and len, 0 and -1, arrive here as ordinary numbers and are left
// to the control to interpret. FormatTextAreaText and TextAreaText share them.
void setTextAreaText(int area, KRString* text, int pos, int len, int units) {
    castTextArea(area)->setText(text, pos, len, units);
}

void formatTextAreaText(int area, int red, int green, int blue, int flags, int pos, int len, int units) {
    castTextArea(area)->format(red, green, blue, flags, pos, len, units);
}

KRString* textAreaText(int area, int pos, int len, int units) {
    return castTextArea(area)->getText(pos, len, units);
}

void lockTextArea(int area) {
    castTextArea(area)->lock();
}

void unlockTextArea(int area) {
    castTextArea(area)->unlock();
}

// ---- Icon strips and tool bars ----

int loadIconStrip(KRString* file) {
    return handleOf(guiDriver()->loadIconStrip(file->str()));
}

KRIconStrip* castIconStrip(int handle) {
    return castHandle<KRIconStrip>(handle, "IconStrip");
}

void freeIconStrip(int strip) {
    // Drops one reference, the counterpart of the handle that LoadIconStrip gave out.
    KRObject::release(castIconStrip(strip));
}

// Takes any gadget, not just tool bars, because setIconStrip is called through KRGadget.
void setGadgetIconStrip(int gadget, int strip) {
    KRGadget* g = castHandle<KRGadget>(gadget, "Gadget");
    g->setIconStrip(castIconStrip(strip));
}

int createToolBar(KRString* icons, int x, int y, int width, int height, int group, int style) {
    KRGroup* g = castGroup(group);
    KRToolBar* bar = guiDriver()->createToolBar(g, style);
    // The bar gets its shape and its handle before its icons are loaded and set.
    const int handle = finishCreation(bar, x, y, width, height, nullptr);
    // adopted takes over the loaded strip's reference and gives it up at the end of this
    // statement, so the strip lives on only through what the bar itself keeps. The program gets no
    // handle to it and has nothing to free.
    bar->setIconStrip(adopted(guiDriver()->loadIconStrip(icons->str())));
    return handle;
}

KRToolBar* castToolBar(int handle) {
    return castHandle<KRToolBar>(handle, "ToolBar Gadget");
}

// Enabling and disabling are the same operation with a different flag; the index goes to the bar
// unchecked.
void enableToolBarItem(int bar, int index) {
    castToolBar(bar)->enableItem(index, true);
}

void disableToolBarItem(int bar, int index) {
    castToolBar(bar)->enableItem(index, false);
}

// The tips come as a single string for the whole bar, which the bar itself takes apart.
void setToolBarTips(int bar, KRString* tips) {
    castToolBar(bar)->setTips(tips);
}

// ---- HTML views ----

KRHtmlView* castHtmlView(int handle) {
    return castHandle<KRHtmlView>(handle, "HTMLView Gadget");
}

void htmlViewGo(int view, KRString* url) {
    castHtmlView(view)->go(url);
}

void htmlViewRun(int view, KRString* script) {
    castHtmlView(view)->run(script);
}

void htmlViewBack(int view) {
    castHtmlView(view)->back();
}

void htmlViewForward(int view) {
    castHtmlView(view)->forward();
}

int htmlViewStatus(int view) {
    return castHtmlView(view)->status();
}

KRString* htmlViewCurrentUrl(int view) {
    return castHtmlView(view)->currentUrl();
}

KRString* htmlViewEventUrl(int view) {
    return castHtmlView(view)->eventUrl();
}

}  // namespace

// In each signature the mark before a name gives its type: % an integer, # a float, $ a string. A
// mark before the command name gives the result's type, and none means no result. Parameters must
// stand in the order of the C++ function's, since that is how they are matched.
void registerControlCommands(SymbolAdder add) {
    // The slider's style defaults to 1, the other gadgets' here to 0; a call that leaves style out
    // reaches create with that number.
    registerCommand<create<KRSlider, &KRGuiDriver::createSlider>>(add, "%CreateSlider%x%y%width%height%group%style=1");
    registerCommand<create<KRProgBar, &KRGuiDriver::createProgBar>>(add,
                                                                    "%CreateProgBar%x%y%width%height%group%style=0");
    registerCommand<create<KRComboBox, &KRGuiDriver::createComboBox>>(
        add, "%CreateComboBox%x%y%width%height%group%style=0");
    registerCommand<create<KRListBox, &KRGuiDriver::createListBox>>(add,
                                                                    "%CreateListBox%x%y%width%height%group%style=0");
    registerCommand<create<KRTreeView, &KRGuiDriver::createTreeView>>(
        add, "%CreateTreeView%x%y%width%height%group%style=0");
    registerCommand<create<KRTextArea, &KRGuiDriver::createTextArea>>(
        add, "%CreateTextArea%x%y%width%height%group%style=0");
    registerCommand<setSliderRange>(add, "SetSliderRange%slider%visible%total");
    registerCommand<updateProgBar>(add, "UpdateProgBar%progbar#progress");
    registerCommand<treeViewRoot>(add, "%TreeViewRoot%treeview");
    registerCommand<selectedTreeViewNode>(add, "%SelectedTreeViewNode%treeview");
    registerCommand<countTreeViewNodes>(add, "%CountTreeViewNodes%parent_node");
    registerCommand<addTreeViewNode>(add, "%AddTreeViewNode$text%parent_node%icon=-1");
    registerCommand<insertTreeViewNode>(add, "%InsertTreeViewNode%index$text%parent_node%icon=-1");
    registerCommand<modifyTreeViewNode>(add, "ModifyTreeViewNode%node$text%icon=-1");
    registerCommand<selectTreeViewNode>(add, "SelectTreeViewNode%node");
    registerCommand<expandTreeViewNode>(add, "ExpandTreeViewNode%node");
    registerCommand<collapseTreeViewNode>(add, "CollapseTreeViewNode%node");
    registerCommand<freeTreeViewNode>(add, "FreeTreeViewNode%node");
    registerCommand<setTextAreaTabs>(add, "SetTextAreaTabs%textarea%tabs");
    registerCommand<setTextAreaFont>(add, "SetTextAreaFont%textarea%font");
    registerCommand<setTextAreaColor>(add, "SetTextAreaColor%textarea%red%green%blue%background=0");
    // The commands that take units default it to 1, so a program that leaves it out gets the same
    // unit for lengths, the cursor and the selection.
    registerCommand<textAreaLen>(add, "%TextAreaLen%textarea%units=1");
    registerCommand<textAreaLineLen>(add, "%TextAreaLineLen%textarea%line");
    registerCommand<textAreaChar>(add, "%TextAreaChar%textarea%line");
    registerCommand<textAreaLine>(add, "%TextAreaLine%textarea%char");
    registerCommand<textAreaCursor>(add, "%TextAreaCursor%textarea%units=1");
    registerCommand<textAreaSelLen>(add, "%TextAreaSelLen%textarea%units=1");
    registerCommand<addTextAreaText>(add, "AddTextAreaText%textarea$text");
    registerCommand<setTextAreaText>(add, "SetTextAreaText%textarea$text%pos=0%len=-1%units=1");
    registerCommand<formatTextAreaText>(add, "FormatTextAreaText%textarea%red%green%blue%flags%pos=0%len=-1%units=1");
    registerCommand<textAreaText>(add, "$TextAreaText%textarea%pos=0%len=-1%units=1");
    registerCommand<lockTextArea>(add, "LockTextArea%textarea");
    registerCommand<unlockTextArea>(add, "UnlockTextArea%textarea");
    registerCommand<create<KRHtmlView, &KRGuiDriver::createHtmlView>>(
        add, "%CreateHtmlView%x%y%width%height%group%style=0");
    registerCommand<htmlViewGo>(add, "HtmlViewGo%htmlview$URL");
    registerCommand<htmlViewRun>(add, "HtmlViewRun%htmlview$URL");
    registerCommand<htmlViewBack>(add, "HtmlViewBack%htmlview");
    registerCommand<htmlViewForward>(add, "HtmlViewForward%htmlview");
    registerCommand<htmlViewStatus>(add, "%HtmlViewStatus%htmlview");
    registerCommand<htmlViewCurrentUrl>(add, "$HtmlViewCurrentURL%htmlview");
    registerCommand<htmlViewEventUrl>(add, "$HtmlViewEventURL%htmlview");
    // Does not use the create template, because the icons' file name comes before the position.
    registerCommand<createToolBar>(add, "%CreateToolBar$icons%x%y%width%height%group%style=0");
    registerCommand<loadIconStrip>(add, "%LoadIconStrip$file");
    registerCommand<freeIconStrip>(add, "FreeIconStrip%icon_strip");
    registerCommand<setGadgetIconStrip>(add, "SetGadgetIconStrip%gadget%icon_strip");
    registerCommand<enableToolBarItem>(add, "EnableToolBarItem%toolbar%index");
    registerCommand<disableToolBarItem>(add, "DisableToolBarItem%toolbar%index");
    registerCommand<setToolBarTips>(add, "SetToolBarTips%toolbar$tips");
    // Registers the item commands as well, so a caller needs only this one function for both sets.
    registerItemCommands(add);
}
