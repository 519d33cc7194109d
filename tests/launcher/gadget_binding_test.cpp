// The binding of native gadgets: keys and pointer actions become records by
// the gadget's event mask.
#include <gtest/gtest.h>

#include <vector>

#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "guiruntime/event/event_source.h"
#include "guiruntime/gui/win32_hwnd.h"

namespace kev = kr_event;
using host::gui::KeyInput;
using host::gui::PointerInput;

namespace {

// The KREvent fields under test, copied out so that a drained queue compares with an expected list
// in one EXPECT_EQ. The expected tables and drain() both fill it by position, so the members must
// keep the order id, data, x, y, z, source.
struct Rec {
    int32_t id, data, x, y, z, source;
    bool operator==(const Rec&) const = default;
};

// gtest prints mismatching records through this. Only the id is in hex: without the switch back to
// std::dec the data and coordinates would come out in hex too.
std::ostream& operator<<(std::ostream& out, const Rec& r) {
    return out << std::hex << "{0x" << r.id << std::dec << ", " << r.data << ", " << r.x << ", " << r.y << ", "
               << r.z << ", " << r.source << "}";
}

class GadgetBinding : public ::testing::Test {
protected:
    // The run flags and the main queue are shared by the whole process, so they are reset before
    // each test.
    void SetUp() override {
        runFlags() = RunFlags{};
        mainEventQueue().clear();
        a = new KREventSource;
        b = new KREventSource;
    }
    // A test's Win32Hwnd objects are locals of its body and are gone before this runs, so no
    // gadget outlives the source it posts for.
    void TearDown() override {
        KRObject::release(a);
        KRObject::release(b);
        mainEventQueue().clear();
    }
    // Reads until get() finds nothing, so a second call in one test gives just the records posted
    // since the first.
    static std::vector<Rec> drain() {
        std::vector<Rec> out;
        KREvent e;
        while (mainEventQueue().get(&e, true)) out.push_back({e.id, e.data, e.x, e.y, e.z, e.source});
        return out;
    }
    static KeyInput key(bool down, int code, int character = 0, bool repeat = false) {
        KeyInput k;
        k.down = down, k.keyCode = code, k.character = character, k.repeat = repeat;
        return k;
    }
    static PointerInput pointer(PointerInput::Kind kind, int x, int y, int button = 0, int wheel = 0) {
        PointerInput p;
        p.kind = kind, p.x = x, p.y = y, p.button = button, p.wheelDelta = wheel;
        return p;
    }
    // Records name their source by handle, not by pointer, so the expected lists need this number.
    int32_t ha() const { return handleOf(a); }
    int32_t hb() const { return handleOf(b); }

    KREventSource* a = nullptr;
    KREventSource* b = nullptr;
};

TEST_F(GadgetBinding, HeldKeysGiveOneDownAndACharacterPerRepeat) {
    Win32Hwnd hwnd;
    hwnd.setEventMask(Win32Hwnd::kKeysAndButtons, a);
    hwnd.keyInput(key(true, 0x1E, 'a'));
    hwnd.keyInput(key(true, 0x1E, 'a', true));
    hwnd.keyInput(key(false, 0x1E));
    hwnd.keyInput(key(true, 0xC8));  // the up cursor key types its own character
    // A repeat gives no second kKeyDown, only another character: 0xF700 here, although the input
    // carried character 0.
    hwnd.keyInput(key(true, 0xC8, 0, true));
    EXPECT_EQ(drain(), (std::vector<Rec>{{kev::kKeyDown, 0x1E, 0, 0, 0, ha()},
                                         {kev::kKeyChar, 'a', 0, 0, 0, ha()},
                                         {kev::kKeyChar, 'a', 0, 0, 0, ha()},
                                         {kev::kKeyUp, 0x1E, 0, 0, 0, ha()},
                                         {kev::kKeyDown, 0xC8, 0, 0, 0, ha()},
                                         {kev::kKeyChar, 0xF700, 0, 0, 0, ha()},
                                         {kev::kKeyChar, 0xF700, 0, 0, 0, ha()}}));
    // The table above ends with the key still held; the record of its release is taken off
    // unchecked.
    hwnd.keyInput(key(false, 0xC8));
    drain();
}

TEST_F(GadgetBinding, MasksSelectButtonsOrMovesAndShiftRidesOnButtons) {
    Win32Hwnd buttons, moves;
    buttons.setEventMask(Win32Hwnd::kKeysAndButtons, a);
    moves.setEventMask(Win32Hwnd::kMoves, b);
    // The press on `moves` and the move on `buttons` fall outside each gadget's mask, so neither
    // shows up in the table below.
    moves.pointerInput(pointer(PointerInput::Press, 3, 4, 1), 100, 100);
    buttons.pointerInput(pointer(PointerInput::Move, 5, 6), 100, 100);
    buttons.keyInput(key(true, 0x2A));  // left Shift
    buttons.pointerInput(pointer(PointerInput::Press, 7, 8, 2), 100, 100);
    buttons.keyInput(key(false, 0x2A));
    buttons.pointerInput(pointer(PointerInput::Release, 9, 8, 2), 100, 100);
    // The fifth number is the Shift state at the time of the button action: 1 for the press made
    // while 0x2A was down, 0 for the release after it came up.
    EXPECT_EQ(drain(), (std::vector<Rec>{{kev::kKeyDown, 0x2A, 0, 0, 0, ha()},
                                         {kev::kMouseDown, 2, 7, 8, 1, ha()},
                                         {kev::kKeyUp, 0x2A, 0, 0, 0, ha()},
                                         {kev::kMouseUp, 2, 9, 8, 0, ha()}}));
}

TEST_F(GadgetBinding, MovingAcrossGadgetsLeavesEntersAndMovesInLogicalUnits) {
    Win32Hwnd first, second;
    first.setEventMask(Win32Hwnd::kMoves, a);
    second.setEventMask(Win32Hwnd::kMoves | Win32Hwnd::kKeysAndButtons, b);
    // Positions are scaled from the size passed with each input to this one: (10, 20) in 320 x 240
    // becomes 10 * 640 / 320 = 20 and 20 * 480 / 240 = 40.
    second.setLogicalSize(640, 480);
    first.pointerInput(pointer(PointerInput::Move, 10, 10), 100, 100);
    // `first` is never told that the pointer left it. Its kMouseLeave comes from this move over
    // another gadget, and must precede the kMouseEnter of `second`.
    second.pointerInput(pointer(PointerInput::Move, 10, 20), 320, 240);
    second.pointerInput(pointer(PointerInput::Leave, 0, 0), 320, 240);
    second.pointerInput(pointer(PointerInput::Wheel, 0, 0, 0, -120), 320, 240);
    // A full step of -120 gives -1; 60 is half a step and still posts a record, with data 0.
    second.pointerInput(pointer(PointerInput::Wheel, 0, 0, 0, 60), 320, 240);
    EXPECT_EQ(drain(), (std::vector<Rec>{{kev::kMouseEnter, 0, 10, 10, 0, ha()},
                                         {kev::kMouseMove, 0, 10, 10, 0, ha()},
                                         {kev::kMouseLeave, 0, 0, 0, 0, ha()},
                                         {kev::kMouseEnter, 0, 20, 40, 0, hb()},
                                         {kev::kMouseMove, 0, 20, 40, 0, hb()},
                                         {kev::kMouseLeave, 0, 0, 0, 0, hb()},
                                         {kev::kMouseWheel, -1, 0, 0, 0, hb()},
                                         {kev::kMouseWheel, 0, 0, 0, 0, hb()}}));
    // The position stays in logical units after the leave: neither that nor the wheel inputs, all
    // fed with 0, 0, reset it.
    EXPECT_EQ(second.mouseX, 20);
    EXPECT_EQ(second.mouseY, 40);
}

}  // namespace
