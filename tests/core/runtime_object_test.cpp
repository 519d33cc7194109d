// Main's runtime object as a development host sees it: its version and the
// signatures of its command table, enumerated the same way each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/host/main_runtime_interface.h"

namespace {

TEST(RuntimeObject, EnumeratesTheSameSignaturesTwice) {
    MainRuntime* rt = runtimeGetRuntime();
    EXPECT_EQ(rt->version(), 0x100BF);
    std::vector<std::string> first, second;
    int endValue = 0;
    while (const char* sig = rt->nextSym()) {
        first.push_back(sig);
        if (first.back() == "End") endValue = rt->symValue(sig);
        EXPECT_EQ(rt->symValue("NoSuchCommand%x"), -1);
    }
    while (const char* sig = rt->nextSym()) second.push_back(sig);
    EXPECT_EQ(first, second);
    EXPECT_NE(endValue, 0);
    EXPECT_NE(std::find(first.begin(), first.end(), "_krStrConst"), first.end());
}

}  // namespace
