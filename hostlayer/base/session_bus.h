#pragma once

namespace host {

// Marks the desktop session bus absent for as long as it lives when no bus can
// be reached: no bus address, no bus socket in the runtime folder and no
// dbus-launch to find one through the display. libdbus would otherwise fork
// to try dbus-launch, a good part of start-up under emulation. SDL tries the
// bus once, when its first subsystem starts, and keeps the answer, so the mark
// is taken away again at once and programs started later see the same
// environment.
class UnreachableSessionBusScope {
public:
    UnreachableSessionBusScope();
    ~UnreachableSessionBusScope();
    UnreachableSessionBusScope(const UnreachableSessionBusScope&) = delete;
    UnreachableSessionBusScope& operator=(const UnreachableSessionBusScope&) = delete;

private:
    bool marked_ = false;
};

}  // namespace host
