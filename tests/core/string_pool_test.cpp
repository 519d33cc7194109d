/*
 * Fills the string pool, frees everything and fills it again, checking that blocks are added only
 * when free objects run out and that reclaim takes back strings nobody freed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/lang/krstr.h"

namespace {

TEST(StringPool, GrowsInBlocksAndReusesFreedObjects) {
    krstr_pool::reset();
    const int blocksBefore = krstr_pool::blockCount();
    std::vector<krStr*> strings;
    // One more than a block's 512, so a second block is needed; the 1024 made later fill both
    // exactly.
    for (int i = 0; i < 513; ++i) strings.push_back(krStr::make("s"));
    EXPECT_EQ(krstr_pool::blockCount(), blocksBefore + 2);
    EXPECT_EQ(krstr_pool::liveCount(), 513);
    for (krStr* s : strings) krStr::free(s);
    EXPECT_EQ(krstr_pool::liveCount(), 0);
    strings.clear();
    for (int i = 0; i < 1024; ++i) strings.push_back(krStr::make());
    EXPECT_EQ(krstr_pool::blockCount(), blocksBefore + 2);
    krstr_pool::reclaim();
    EXPECT_EQ(krstr_pool::liveCount(), 0);
}

}  // namespace
