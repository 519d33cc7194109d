// Windows, menus, tab groups, panels and splitters without a display: the
// splitter's panels at its split values, menu texts as the menu bar shows
// them, and a program's windows, menus and tab items.
#include <gtest/gtest.h>

#include <vector>

#include "guiruntime/gui/group_gadgets.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/gui/native_menus.h"
#include "tests/launcher/launcher_program.h"
#include "tests/launcher/launcher_support.h"

namespace {

// Lets a panel be laid out without a window: its client area is its own full size, with no borders
// taken off.
class TestPanel final : public KRPanel {
public:
    using KRPanel::KRPanel;
    void clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = 0, *y = 0, *w = width, *h = height;
    }
};

// Reports its full size as client area, so the expected rectangles follow from the shape and the
// split alone.
class TestSplitter final : public KRSplitter {
public:
    explicit TestSplitter(int32_t style) : KRSplitter(nullptr, style) {}
    void clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = 0, *y = 0, *w = width, *h = height;
    }

protected:
    // The splitter gets its panels through this call, so overriding it keeps panels that need a
    // display out of the test.
    KRPanel* newPanel() override { return new TestPanel(this, 0); }
};

// Entries of `expected` from index `panels` on are zero and are not compared.
struct SplitCase {
    int32_t style;
    int panels;
    KRGadget::Rect expected[4];  // in a 400 x 300 splitter split at 100, 80, 4, 6
};

TEST(LauncherGroups, SplitterPanelsLieBetweenTheBarsAndFollowAResize) {
    // Comes before the first object count, so that what it creates is not mistaken for a leak.
    KRString::makeShared();
    // Bit 1 of the style splits left from right, bit 2 top from bottom, and 3 does both, with
    // panels numbered row by row. The right panel starts after the bar at 100 + 4 = 104 and is 400
    // - 104 = 296 wide; the lower one starts at 80 + 6 = 86 and is 300 - 86 = 214 high.
    const SplitCase cases[] = {
        {1, 2, {{0, 0, 100, 300}, {104, 0, 296, 300}}},
        {2, 2, {{0, 0, 400, 80}, {0, 86, 400, 214}}},
        {3, 4, {{0, 0, 100, 80}, {104, 0, 296, 80}, {0, 86, 100, 214}, {104, 86, 296, 214}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.style);
        const int32_t before = liveObjectCount();
        auto* splitter = new TestSplitter(c.style);
        splitter->setShape(0, 0, 400, 300);
        splitter->setSplit(100, 80, 4, 6);
        // Visits all four slots, because those the style does not use must be null.
        for (int i = 0; i < 4; ++i) {
            if (i >= c.panels) {
                EXPECT_EQ(splitter->panels[i], nullptr);
                continue;
            }
            KRPanel* p = splitter->panels[i];
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->visible);
            const KRGadget::Rect& e = c.expected[i];
            EXPECT_EQ((std::vector<int32_t>{p->x, p->y, p->width, p->height}),
                      (std::vector<int32_t>{e.x, e.y, e.width, e.height}))
                << "panel " << i;
        }
        // The far panels take what the resize added; the split stays.
        splitter->setShape(0, 0, 500, 350);
        // The last panel touches the far corner in every style. With style 3 it now lies at 104,
        // 86 and measures 396 x 264.
        KRPanel* last = splitter->panels[c.panels - 1];
        EXPECT_EQ(last->x + last->width, 500);
        EXPECT_EQ(last->y + last->height, 350);
        // Without a left-right split, as in style 2, the first panel spans the full new width.
        EXPECT_EQ(splitter->panels[0]->width, c.style & 1 ? 100 : 500);
        KRObject::release(splitter);
        // Releasing the splitter must free its panels too; one left behind would raise the count.
        EXPECT_EQ(liveObjectCount(), before);
    }
}

TEST(LauncherGroups, MenuTextsBecomeMnemonicsAndAcceleratorText) {
    struct Case {
        const char* text;
        const char* mnemonic;
        const char* accelerator;
    };
    // A single & becomes the underscore that marks the mnemonic, so a real underscore is doubled
    // and && yields a plain &. A & with nothing after it stays, and a tab starts the accelerator
    // text even when no label precedes it.
    const Case cases[] = {
        {"&File", "_File", ""},
        {"Save &As...\tCtrl+Shift+S", "Save _As...", "Ctrl+Shift+S"},
        {"Fish && Chips", "Fish & Chips", ""},
        {"snake_case", "snake__case", ""},
        {"Tail&", "Tail&", ""},
        {"\tF1", "", "F1"},
    };
    for (const Case& c : cases) {
        const host::gui::MenuLabel label = host::gui::menuLabelOf(c.text);
        EXPECT_EQ(label.mnemonic, c.mnemonic) << c.text;
        EXPECT_EQ(label.accelerator, c.accelerator) << c.text;
    }
}

TEST(LauncherGroups, ProgramWindowsMenusAndTabItemsWithoutADisplay) {
    ProcessOptions headless;
    headless.env = {"DISPLAY="};
    const ProcessResult r = runLauncherProgram("launcher_window_items", {}, headless);
    // A menu and a status bar each take 20 from the client height, so both together leave 160 of
    // 200. Inserting Zero in front moves the selection from 2 to 3, so it stays on Three. Removing
    // Three selects the new last item, removing One shifts the index to 1, and an empty list gives
    // -1.
    EXPECT_EQ(r.out,
              "plain=300x200\nmenu=300x180\nstatus=300x180\nboth=300x160\n"
              "active=1\nactive=1\nstatus=1\n"
              "minimized=1\nminimized=0\nmaximized=1\nmaximized=0\n"
              "checked=1\nenabled=0\nmenu=&Load\nchecked=0\nenabled=1\n"
              "items=One,Two,Three selected=2\n"
              "items=Zero,One,2,Three selected=3\n"
              "items=Zero,One,2 selected=2\n"
              "items=Zero,2 selected=1\n"
              "items= selected=-1\n"
              "tabclient=1\nedge=96\ngroup=1\nowned=1\nowned=0\nactive=0\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(LauncherGroups, ItemAndMenuCommandsCheckWhatTheyAreGiven) {
    const std::pair<const char*, const char*> cases[] = {
        {"items", "Invalid Gadget type"},
        {"menu", "Invalid Menu handle"},
        {"range", "Gadget item list index out of range"},
    };
    for (const auto& [which, message] : cases) {
        ProcessOptions headless;
        headless.env = {"DISPLAY="};
        const ProcessResult r = runLauncherProgram("launcher_window_items", {which}, headless);
        EXPECT_NE(r.err.find(message), std::string::npos) << which << ": " << r.err;
        // "active=0" is the last line of a full run, so its absence shows that the program stopped
        // at the error.
        EXPECT_EQ(r.out.find("active=0"), std::string::npos) << which;
    }
}

}  // namespace
