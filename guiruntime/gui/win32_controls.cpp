#include "guiruntime/gui/win32_controls.h"

#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/krevent.h"
#include "guiruntime/gui/win32_tool_bar.h"

namespace kev = kr_event;

// ---- Slider and progress bar ----

Win32Slider::Win32Slider(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeSlider::create(nativeClientOf(group), (style & 3) == 1)) {
    native_->onScrolled = [this](int position) { emit(kev::kGadgetAction, position, 0, 0, 0); };
    // The bar's tracking loop is modal: its beginning and end are records
    // of their own, the end on release whether the thumb moved or not (a
    // click on an arrow or in the trough ends the loop too).
    native_->onTracking = [](bool begins) {
        postEvent(KREvent{begins ? kev::kModalBegin : kev::kModalEnd, 0, 0, 0, 0, 0});
    };
}

int32_t Win32Slider::value() {
    return native_->value();
}

void Win32Slider::setValue(int32_t v) {
    native_->setValue(v);
}

void Win32Slider::setRange(int32_t v, int32_t t) {
    native_->setRange(v, t);
    KRSlider::setRange(v, t);
}

Win32ProgBar::Win32ProgBar(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeProgBar::create(nativeClientOf(group))) {}

void Win32ProgBar::update(float p) {
    native_->setPercent(static_cast<int>(p * 100));
    KRProgBar::update(p);
}

// ---- Combo box and list box ----

std::shared_ptr<const host::gui::NativeIconStrip> nativeIcons(KRIconStrip* strip) {
    auto* icons = dynamic_cast<Win32IconStrip*>(strip);
    return icons ? icons->shared() : nullptr;
}

Win32ComboBox::Win32ComboBox(KRGroup* group, int32_t style)
    : Win32ItemControl(group, style, host::gui::NativeComboBox::create(nativeClientOf(group))) {}

Win32ListBox::Win32ListBox(KRGroup* group, int32_t style)
    : Win32ItemControl(group, style, host::gui::NativeListBox::create(nativeClientOf(group))) {}
