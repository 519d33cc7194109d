// The ring of C strings that user-library calls receive.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/userlibs/cstring_ring.h"

namespace {

TEST(CStringRing, TheTwoHundredFiftySeventhTextReusesTheFirstBuffer) {
    const char* first = cstring_ring::store("abcd");
    for (int i = 1; i < 256; ++i) EXPECT_NE(cstring_ring::store("abcd"), first);
    EXPECT_EQ(cstring_ring::store("wxyz"), first);
    EXPECT_STREQ(first, "wxyz");
    // A longer text needs a larger buffer in that entry.
    for (int i = 1; i < 256; ++i) cstring_ring::store("");
    const char* longer = cstring_ring::store(std::string(100, 'q'));
    EXPECT_EQ(std::string(longer), std::string(100, 'q'));
}

}  // namespace
