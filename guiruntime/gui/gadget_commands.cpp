// The commands that create and drive gadgets: each checks its handles and
// calls one operation of the gadget or of the GUI driver.
#include "guiruntime/font/krfont.h"
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/gui/gui_driver.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

// Shape, text, shown, and the layout basis taken last.
int finishCreation(KRGadget* gadget, int x, int y, int width, int height, KRString* text) {
    // The gadget's constructor has already taken a basis, but from the shape it had before this
    // call. Capturing again after setShape makes a later resize of the group start from the
    // requested shape.
    gadget->setShape(x, y, width, height);
    if (text) gadget->setText(text);
    gadget->setVisible(true);
    gadget->captureLayoutBasis();
    return handleOf(gadget);
}

KRGadget* castGadget(int handle) {
    return castHandle<KRGadget>(handle, "Gadget");
}

KRGroup* castGroup(int handle) {
    return castHandle<KRGroup>(handle, "Group Gadget");
}

namespace {

int createLabel(KRString* text, int x, int y, int width, int height, int group, int style) {
    // The group is cast before the driver is asked for a gadget, because a gadget joins its
    // group's child list as soon as it is constructed.
    KRGroup* g = castGroup(group);
    return finishCreation(guiDriver()->createLabel(g, style), x, y, width, height, text);
}

int createButton(KRString* text, int x, int y, int width, int height, int group, int style) {
    KRGroup* g = castGroup(group);
    return finishCreation(guiDriver()->createButton(g, style), x, y, width, height, text);
}

int createTextField(int x, int y, int width, int height, int group, int style) {
    KRGroup* g = castGroup(group);
    // The null text makes finishCreation skip setText, so the field keeps the text its constructor
    // gave it.
    return finishCreation(guiDriver()->createTextField(g, style), x, y, width, height, nullptr);
}

int createWindow(KRString* text, int x, int y, int width, int height, int group, int style) {
    // Group 0, the registered default, means no group and reaches the driver as null. The other
    // create commands here pass every group handle through castGroup.
    KRGroup* g = group ? castGroup(group) : nullptr;
    return finishCreation(guiDriver()->createWindow(g, style), x, y, width, height, text);
}

int desktop() {
    // The desktop comes from the driver as it is, so finishCreation must not reshape it or set its
    // text.
    return handleOf(guiDriver()->desktop());
}

void freeGadget(int gadget) {
    // Handle 0 is ignored. Otherwise this gives up one reference; a group being freed also
    // releases its children and raises an error for one that is held elsewhere.
    if (gadget) KRObject::release(castGadget(gadget));
}

void setGadgetShape(int gadget, int x, int y, int width, int height) {
    KRGadget* g = castGadget(gadget);
    g->setShape(x, y, width, height);
    // layout() computes from the basis and not from the current shape, so without this line the
    // next resize of the group would undo the move: a gadget with left mode 1 moved from x 10 to
    // 50 would go back to 10.
    g->captureLayoutBasis();
}

void setGadgetFont(int gadget, int font) {
    KRGadget* g = castGadget(gadget);
    g->setFont(castFont(font));
}

void setGadgetText(int gadget, KRString* text) {
    castGadget(gadget)->setText(text);
}

void setGadgetLayout(int gadget, int left, int right, int top, int bottom) {
    KRGadget* g = castGadget(gadget);
    // Changing the modes moves nothing by itself. The present shape and the group's client size
    // become the starting point, and the modes act when the group next lays out its children.
    g->setLayoutModes(left, right, top, bottom);
    g->captureLayoutBasis();
}

void showGadget(int gadget) {
    castGadget(gadget)->setVisible(true);
}

void hideGadget(int gadget) {
    castGadget(gadget)->setVisible(false);
}

void enableGadget(int gadget) {
    castGadget(gadget)->setEnabled(true);
}

void disableGadget(int gadget) {
    castGadget(gadget)->setEnabled(false);
}

void activateGadget(int gadget) {
    castGadget(gadget)->activate();
}

int gadgetX(int gadget) {
    // This is the field setShape stored last, also when layout() called it, so the answer follows
    // a resize of the group while the basis stays as captured.
    return castGadget(gadget)->x;
}

int gadgetY(int gadget) {
    return castGadget(gadget)->y;
}

int gadgetWidth(int gadget) {
    return castGadget(gadget)->width;
}

int gadgetHeight(int gadget) {
    return castGadget(gadget)->height;
}

int gadgetFont(int gadget) {
    return handleOf(castGadget(gadget)->font);
}

KRString* gadgetText(int gadget) {
    // The caller gets a reference of its own, so the string outlives a later setText on the
    // gadget.
    return castGadget(gadget)->text.share();
}

int gadgetGroup(int gadget) {
    return handleOf(castGadget(gadget)->group);
}

int clientWidth(int group) {
    // The client size is what KRGroup::setShape last read through clientRect, which can differ
    // from the group's own width.
    return castGroup(group)->clientWidth;
}

int clientHeight(int group) {
    return castGroup(group)->clientHeight;
}

// One routine for buttons and sliders; other gadgets leave it alone and
// answer 0.
void setButtonState(int gadget, int state) {
    KRGadget* g = castGadget(gadget);
    // The kind is found at run time: a button takes the number as its state, a slider as its
    // value.
    if (auto* button = dynamic_cast<KRButton*>(g)) button->setState(state);
    else if (auto* slider = dynamic_cast<KRSlider*>(g)) slider->setValue(state);
}

int buttonState(int gadget) {
    KRGadget* g = castGadget(gadget);
    if (auto* button = dynamic_cast<KRButton*>(g)) return button->state();
    if (auto* slider = dynamic_cast<KRSlider*>(g)) return slider->value();
    return 0;
}

KRString* textFieldText(int gadget) {
    // Asks the field through currentText() instead of reading the text member as gadgetText does,
    // so the handle has to cast to KRTextField and not just to KRGadget.
    return castHandle<KRTextField>(gadget, "TextField Gadget")->currentText();
}

}  // namespace

void registerGadgetCommands(SymbolAdder add) {
    // In a signature the leading mark is the result (% an integer, $ a string, none for void),
    // each later mark introduces a parameter, and "=" gives its default. The parameters stand in
    // the order of the C++ function's, so both must change together: "$text%x%y" here matches
    // createLabel(KRString* text, int x, int y, ...).
    registerCommand<createLabel>(add, "%CreateLabel$text%x%y%width%height%group%style=0");
    registerCommand<createButton>(add, "%CreateButton$text%x%y%width%height%group%style=1");
    registerCommand<createTextField>(add, "%CreateTextField%x%y%width%height%group%style=0");
    registerCommand<createWindow>(add, "%CreateWindow$text%x%y%width%height%group=0%style=15");
    registerCommand<desktop>(add, "%Desktop");
    registerCommand<freeGadget>(add, "FreeGadget%gadget");
    registerCommand<setGadgetShape>(add, "SetGadgetShape%gadget%x%y%width%height");
    registerCommand<setGadgetFont>(add, "SetGadgetFont%gadget%font");
    registerCommand<setGadgetText>(add, "SetGadgetText%gadget$text");
    registerCommand<setGadgetLayout>(add, "SetGadgetLayout%gadget%left%right%top%bottom");
    registerCommand<showGadget>(add, "ShowGadget%gadget");
    registerCommand<hideGadget>(add, "HideGadget%gadget");
    registerCommand<enableGadget>(add, "EnableGadget%gadget");
    registerCommand<disableGadget>(add, "DisableGadget%gadget");
    registerCommand<activateGadget>(add, "ActivateGadget%gadget");
    registerCommand<gadgetX>(add, "%GadgetX%gadget");
    registerCommand<gadgetY>(add, "%GadgetY%gadget");
    registerCommand<gadgetWidth>(add, "%GadgetWidth%gadget");
    registerCommand<gadgetHeight>(add, "%GadgetHeight%gadget");
    registerCommand<gadgetFont>(add, "%GadgetFont%gadget");
    registerCommand<gadgetText>(add, "$GadgetText%gadget");
    registerCommand<gadgetGroup>(add, "%GadgetGroup%gadget");
    registerCommand<clientWidth>(add, "%ClientWidth%group");
    registerCommand<clientHeight>(add, "%ClientHeight%group");
    registerCommand<setButtonState>(add, "SetButtonState%button%state");
    registerCommand<buttonState>(add, "%ButtonState%button");
    // The slider names share the button routines, so both pairs accept either kind of gadget:
    // SliderValue on a button answers its state.
    registerCommand<setButtonState>(add, "SetSliderValue%slider%value");
    registerCommand<buttonState>(add, "%SliderValue%slider");
    registerCommand<textFieldText>(add, "$TextFieldText%textfield");
}
