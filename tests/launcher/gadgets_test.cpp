// Gadgets: the layout rule by which children follow their group, groups and
// their children, and a program's gadgets without a display.
#include <gtest/gtest.h>

#include <functional>

#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/string/krstring.h"
#include "tests/launcher/launcher_program.h"
#include "tests/launcher/launcher_support.h"

namespace {

// A group whose client area is its whole shape, counting its re-layouts.
class TestGroup final : public KRGroup {
public:
    // Without a parent the group is a root, so each test has to release it itself.
    TestGroup() : KRGroup(nullptr, 0) {}
    // With no border or title taken off, the sizes given to setShape() are exactly the client
    // sizes that the layout sums use.
    void clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = 0, *y = 0, *w = width, *h = height;
    }
    // Counts first, then lets the real layout run, so the children still move.
    void layoutChildren() override {
        ++layouts;
        KRGroup::layoutChildren();
    }
    int layouts = 0;
};

class TestGadget final : public KRGadget {
public:
    using KRGadget::KRGadget;
};

// The modes are in the order of setLayoutModes(): 0 leaves an edge free, 1 keeps its distance to
// the group's edge, 2 keeps its proportion.
struct LayoutCase {
    int left, right, top, bottom;
    KRGadget::Rect before;
    KRGadget::Rect after;  // once the group grows from 400 x 260 to 600 x 360
};

// Each axis is worked out on its own. In the first row the centre 60 goes to 60 * 600 / 400 = 90,
// so x is 90 - 50 = 40; vertically 20 * 360 / 260 truncates to 27, giving 17. In the second the
// right edge 120 is 280 from the group's, so it lands at 320 and the width becomes 300.
TEST(LauncherGadgets, EdgesFollowTheGroupByTheirModes) {
    KRString::makeShared();
    const LayoutCase cases[] = {
        // Width and height stay, the centre moves in proportion.
        {0, 0, 0, 0, {10, 10, 100, 20}, {40, 17, 100, 20}},
        // Both edges keep their distances: stretched by the growth.
        {1, 1, 1, 1, {20, 40, 100, 50}, {20, 40, 300, 150}},
        // Both edges in proportion (divisions truncate).
        {2, 2, 2, 2, {100, 100, 40, 26}, {150, 138, 60, 36}},
        // Kept to the right and bottom edges.
        {0, 1, 0, 1, {290, 230, 100, 20}, {490, 330, 100, 20}},
        // Left kept, top in proportion, sizes kept.
        {1, 0, 2, 0, {5, 130, 50, 10}, {5, 180, 50, 10}},
        // An unknown mode leaves that edge where it was.
        {7, 1, 1, 1, {30, 30, 40, 40}, {30, 30, 240, 140}},
    };
    for (const LayoutCase& c : cases) {
        auto* group = new TestGroup;
        // The group needs its first size before the gadget joins, or the proportions would be
        // taken from a client size of 0, as the next test shows.
        group->setShape(0, 0, 400, 260);
        auto* gadget = new TestGadget(group, 0);
        gadget->setShape(c.before.x, c.before.y, c.before.width, c.before.height);
        gadget->setLayoutModes(c.left, c.right, c.top, c.bottom);
        group->setShape(0, 0, 600, 360);
        EXPECT_EQ((std::vector<int>{gadget->x, gadget->y, gadget->width, gadget->height}),
                  (std::vector<int>{c.after.x, c.after.y, c.after.width, c.after.height}))
            << "modes " << c.left << c.right << c.top << c.bottom;
        KRObject::release(group);
    }
}

TEST(LauncherGadgets, GroupsRelayOnlyWhenTheClientSizeChanges) {
    KRString::makeShared();
    auto* group = new TestGroup;
    auto* gadget = new TestGadget(group, 0);  // basis taken at client size 0, used as 1
    gadget->setShape(10, 20, 30, 40);
    gadget->setLayoutModes(2, 2, 2, 2);
    group->setShape(0, 0, 100, 50);
    EXPECT_EQ(group->layouts, 1);
    // With a basis of 1 the edges are multiplied by the new size: left 10 * 100 and right 40 * 100
    // give x 1000 and width 3000, top 20 * 50 and bottom 60 * 50 give y 1000 and height 2000.
    EXPECT_EQ((std::vector<int>{gadget->x, gadget->y, gadget->width, gadget->height}),
              (std::vector<int>{1000, 1000, 3000, 2000}));
    group->setShape(5, 5, 100, 50);  // moved only
    EXPECT_EQ(group->layouts, 1);
    KRObject::release(group);
}

TEST(LauncherGadgets, AGroupReleasesItsChildrenUnlessHeldElsewhere) {
    KRString::makeShared();
    const int32_t before = liveObjectCount();
    auto* group = new TestGroup;
    auto* first = new TestGadget(group, 0);
    // The pointer can be dropped because the group lists the gadget and releases it when it dies
    // itself.
    new TestGadget(group, 0);
    EXPECT_EQ(group->children.size(), 2u);
    // Releasing a child directly also takes it off the group's list, so the group does not release
    // it a second time.
    KRObject::release(first);
    EXPECT_EQ(group->children.size(), 1u);
    KRObject::release(group);
    EXPECT_EQ(liveObjectCount(), before);

    auto* holder = new TestGroup;
    auto* held = new TestGadget(holder, 0);
    // The extra reference keeps the child alive when the holder lets go of it, which the holder
    // reports as an error.
    held->refCount++;
    EXPECT_EQ(runtimeErrorOf([&] { KRObject::release(holder); }), "Error removing child gadget");
    EXPECT_EQ(runtimeErrorOf([&] { holder->removeChild(new TestGadget(nullptr, 0)); }),
              "Error removing gadget from group");
}

TEST(LauncherGadgets, ItemListsKeepTheirSelectionAndCheckEveryIndex) {
    KRString::makeShared();
    const int32_t before = liveObjectCount();
    auto* items = new KRItemArray;
    // The list keeps its own reference to each text, so the caller's is released at once.
    for (const char* t : {"a", "b", "c"}) {
        KRString* text = new KRString(t);
        items->add(text);
        KRObject::release(text);
    }
    items->select(2);
    items->remove(0);  // before the selected one: the stored index stays
    // Two items are left, so the stored 2 now lies past the last index; callers must not take
    // selected() as a valid index after a removal.
    EXPECT_EQ(items->selected(), 2);
    EXPECT_EQ(items->count(), 2);
    // text() hands over a reference that the caller must release. `last` stays usable afterwards
    // because the list still holds the string.
    KRString* last = items->text(1);
    EXPECT_EQ(last->str(), "c");
    KRObject::release(last);
    items->insert(2, last);  // at the count: appended
    EXPECT_EQ(items->count(), 3);
    // With three items, insert() accepts 0 to 3, as 3 appends, while the other calls stop at 2.
    const std::function<void()> outOfRange[] = {
        [&] { items->insert(4, last); }, [&] { items->modify(3, last); }, [&] { items->remove(-1); },
        [&] { items->select(3); },       [&] { KRObject::release(items->text(3)); },
    };
    for (const auto& call : outOfRange) EXPECT_EQ(runtimeErrorOf(call), "Gadget item list index out of range");
    // Unlike remove(), select() takes a negative index without an error: it clears the selection,
    // which then reads as -1.
    items->select(-7);
    EXPECT_EQ(items->selected(), -1);
    // Selects an item again so that the -1 checked below comes from clear() and not from the call
    // before.
    items->select(1);
    items->clear();
    EXPECT_EQ(items->count(), 0);
    EXPECT_EQ(items->selected(), -1);
    KRObject::release(items);
    EXPECT_EQ(liveObjectCount(), before);
}

TEST(LauncherGadgets, MenusDieWithTheirParentUnlessHeldElsewhere) {
    KRString::makeShared();
    const int32_t before = liveObjectCount();
    // Still held when the live count is compared with `before`, so this must be a string that was
    // already counted, not a new object.
    KRString* empty = KRString::empty();
    auto* root = new KRMenu(empty, -1, nullptr);
    auto* file = new KRMenu(empty, 1, root);
    new KRMenu(empty, 2, file);
    auto* edit = new KRMenu(empty, 3, root);
    EXPECT_EQ(root->firstChild, file);
    EXPECT_EQ(file->nextSibling, edit);
    // Frees the whole tree, the unnamed menu under `file` included; children are linked in the
    // order they were made.
    KRObject::release(root);
    EXPECT_EQ(liveObjectCount(), before);

    auto* holder = new KRMenu(empty, -1, nullptr);
    auto* held = new KRMenu(empty, 1, holder);
    held->refCount++;
    EXPECT_EQ(runtimeErrorOf([&] { KRObject::release(holder); }), "Unable to release menu child");
    KRObject::release(empty);
}

TEST(LauncherGadgets, ProgramGadgetsWithoutADisplay) {
    ProcessOptions options;
    // The environment answers the font request and the message box in place of a user. The bold 12
    // point answer comes back below as the bare face name, size=12 and style=1.
    options.env = {"KORVO_FONT_REQUEST_ANSWER=Liberation Sans Bold 12", "KORVO_MESSAGE_BOX_ANSWERS=ok"};
    const ProcessResult r = runLauncherProgram("launcher_gadgets", {}, options);
    // The stretched, corner and label lines repeat rows of the layout table above, here through
    // the program's own commands.
    EXPECT_EQ(r.out,
              "client=400\nclient=260\n"
              "stretched=20 40 300 150\ncorner=490 330 100 20\nlabel=40 17 100 20\n"
              "field=typed\nlabel=Name \x80\ncheck=1\ngroup=1\nfont=9\n"
              "inner=200\ninner=100\nouter=120\n"
              "requested=Liberation Sans\nsize=12\nstyle=1\ncancelled=0\n");
    // The program ends on a bad handle, so its output is compared whole and only the error text is
    // searched for the message.
    EXPECT_NE(r.err.find("Invalid Gadget handle"), std::string::npos) << r.err;
}

}  // namespace
