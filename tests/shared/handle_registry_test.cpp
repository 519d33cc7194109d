// The live set of a handle family: lookup by 32-bit handle, Main's check
// under the debug flag, and freeing everything oldest first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shared/handles/handle_registry.h"
#include "shared/run/errors.h"

namespace {

struct Thing {
    int id;
};

uint32_t handleOf(const Thing* thing) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(thing));
}

TEST(HandleRegistry, FindsOnlyLiveHandles) {
    HandleRegistry<Thing> live;
    Thing a{1}, b{2}, gone{3};
    live.insert(&a);
    live.insert(&b);
    live.insert(&gone);
    live.insert(&a);  // again: still one entry, still first
    EXPECT_TRUE(live.erase(&gone));
    EXPECT_FALSE(live.erase(&gone));

    EXPECT_EQ(live.find(handleOf(&a)), &a);
    EXPECT_EQ(live.find(handleOf(&b)), &b);
    EXPECT_EQ(live.find(handleOf(&gone)), nullptr);
    EXPECT_EQ(live.find(0), nullptr);
    EXPECT_EQ(live.find(handleOf(&a) + 1), nullptr);  // inside a live object
    EXPECT_EQ(live.size(), 2u);
}

TEST(HandleRegistry, UnknownHandleIsTheFamilysErrorOnlyWhileDebugging) {
    HandleRegistry<Thing> live;
    Thing a{1};
    live.insert(&a);
    const bool saved = debugMode;

    debugMode = false;
    EXPECT_EQ(live.check(0xdead0, "Thing does not exist"), nullptr);
    EXPECT_EQ(live.check(handleOf(&a), "Thing does not exist"), &a);

    debugMode = true;
    EXPECT_EQ(live.check(handleOf(&a), "Thing does not exist"), &a);
    try {
        live.check(0xdead0, "Thing does not exist");
        ADD_FAILURE() << "no runtime error";
    } catch (const krEx& e) {
        EXPECT_STREQ(e.err, "Thing does not exist");
    }
    debugMode = saved;
}

TEST(HandleRegistry, FreesOldestFirstWhileReleaseFreesOthers) {
    HandleRegistry<Thing> live;
    std::vector<Thing> things{{1}, {2}, {3}, {4}};
    for (Thing& t : things) live.insert(&t);
    live.erase(&things[1]);
    live.insert(&things[1]);  // made again: now the newest

    std::vector<int> order;
    for (Thing* t : live) order.push_back(t->id);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 2}));

    // Freeing the first frees the fourth with it, as a scene takes its meshes.
    order.clear();
    live.freeAll([&](Thing* t) {
        order.push_back(t->id);
        if (t->id == 1) live.erase(&things[3]);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(live.empty());
    EXPECT_EQ(live.find(handleOf(&things[0])), nullptr);
}

}  // namespace
