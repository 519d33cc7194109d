#pragma once
// A screen that the program opened keeps the top-level windows made while it
// is open: they go with it and stay above it. The screens sit above the
// gadgets, so they install that rule here rather than the gadgets asking them.
class KRObject;
namespace host::gui {
class NativeParent;
}

// Adds `window` to whatever keeps it and gives the owner for its native
// window; false when nothing keeps it.
using WindowKeeper = bool (*)(KRObject* window, host::gui::NativeParent** owner);

void setWindowKeeper(WindowKeeper keeper);
WindowKeeper windowKeeper();
