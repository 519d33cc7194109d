// The owning reference to Launcher objects: every way of holding one gives
// its count back exactly once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "guiruntime/object/krref.h"

namespace {

// Counts its frees in an int owned by the test, which can still be read once the object is gone.
struct Counted : KRObject {
    explicit Counted(int* frees) : frees_(frees) {}
    void free() override {
        // Counted before the base call, after which the members may no longer be read.
        ++*frees_;
        KRObject::free();
    }
    int* frees_;
};

struct Derived final : Counted {
    using Counted::Counted;
};

TEST(LauncherObjectReference, AdoptsRetainsCopiesAndMovesWithOneReleaseEach) {
    int frees = 0;
    {
        // Adopting takes over the count the object was born with, so it stays 1; the copy and the
        // retained reference below add one each, giving 3.
        KRRef<Counted> owner = adopted(new Counted(&frees));
        EXPECT_EQ(owner->refCount, 1);
        KRRef<Counted> copy = owner;
        KRRef<Counted> other = retained(owner.get());
        EXPECT_EQ(owner->refCount, 3);
        // A move hands over the count and empties its source, so the total stays at 3.
        KRRef<Counted> moved = std::move(copy);
        EXPECT_EQ(copy.get(), nullptr);
        EXPECT_EQ(owner->refCount, 3);
        other = owner;  // the same object again: no count lost or gained
        other = std::move(other);
        EXPECT_EQ(owner->refCount, 3);
        // Resetting and assigning null each give back one count, 3 to 1, and the last goes at the
        // end of the block.
        moved.reset();
        other = nullptr;
        EXPECT_EQ(owner->refCount, 1);
        EXPECT_EQ(frees, 0);
    }
    EXPECT_EQ(frees, 1);
}

TEST(LauncherObjectReference, ShareAndTakeHandTheCountToTheCaller) {
    int frees = 0;
    Counted* raw = nullptr;
    {
        KRRef<Counted> held = adopted(new Counted(&frees));
        // Adds a count that belongs to the raw pointer, so the object outlives the reference: 2
        // drops to 1 at the end of the block.
        raw = held.share();  // as a command answers a new reference
        EXPECT_EQ(raw->refCount, 2);
    }
    EXPECT_EQ(frees, 0);
    KRRef<Counted> back = adopted(raw);
    // Empties the reference without releasing, which leaves the caller to make the final release.
    Counted* taken = back.take();
    EXPECT_EQ(back.get(), nullptr);
    EXPECT_EQ(frees, 0);
    KRObject::release(taken);
    EXPECT_EQ(frees, 1);
}

TEST(LauncherObjectReference, AssignmentReleasesTheOldObjectAndContainersReleaseAll) {
    int first = 0, second = 0;
    KRRef<Counted> slot = adopted(new Counted(&first));
    // The first object's only count was in the slot, so the assignment frees it at once.
    slot = adopted(new Derived(&second));  // from a derived class
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    KRRef<Counted> fromDerived = adopted(new Derived(&second));
    {
        std::vector<KRRef<Counted>> list;
        // Five copies plus the slot make 6; reallocation while the list grows must not change
        // that. Erasing one gives 5, and the end of the list leaves 1.
        for (int i = 0; i < 5; ++i) list.push_back(slot);  // grows and moves
        EXPECT_EQ(slot->refCount, 6);
        list.erase(list.begin() + 1);
        EXPECT_EQ(slot->refCount, 5);
    }
    EXPECT_EQ(slot->refCount, 1);
    slot.reset();
    fromDerived.reset();
    // Both derived objects share this counter, so 2 means each was freed exactly once.
    EXPECT_EQ(second, 2);
    KRRef<Counted> empty;
    empty.reset();  // null-safe
}

}  // namespace
