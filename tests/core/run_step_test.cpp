// Runs C++ functions as programs in-process, as a development host would,
// with a debugger that records what the runtime tells it.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/host/main_runtime_interface.h"
#include "runtime/core/lang/krstr.h"
#include "tests/support/registered_commands.h"

namespace {

// Fn has to be the command's real function type, calling convention included; the signature text
// is not checked against it here.
template <typename Fn>
Fn entryPoint(const char* signature) {
    return registeredCommand<Fn>(signature);
}

using StrConst = krStr*(KR_STDCALL*)(const char*);
using StrCompare = int(KR_STDCALL*)(krStr*, krStr*);
using StrLoad = krStr*(KR_STDCALL*)(krStr**);
using StrStore = void(KR_STDCALL*)(krStr**, krStr*);
using StrCommand = void(KR_STDCALL*)(krStr*);
using NoArgs = void(KR_STDCALL*)();

RecordingDebugger run(void (*program)()) {
    return runProgram(program);
}

// Programs are passed as plain function pointers, so their lambdas cannot capture; results leave
// through globals or static locals. The -1 shows a program that never got to write its result.
int liveDuringRun = -1;

TEST(RunStep, NormalEndReportsOnceAndReclaimsLeakedStrings) {
    RecordingDebugger d = run([] {
        auto strConst = entryPoint<StrConst>("_krStrConst");
        strConst("one");
        strConst("two");
        strConst("three");
        // Has to be read inside the program, because the end of the run reclaims the strings and
        // the count drops from 3 to 0.
        liveDuringRun = krstr_pool::liveCount();
    });
    EXPECT_EQ(liveDuringRun, 3);
    EXPECT_EQ(krstr_pool::liveCount(), 0);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, "Program has ended");
    EXPECT_FALSE(d.messages[0].serious);
}

// End does not return to the program, and unlike running off the end of the program it sends the
// debugger no message.
TEST(RunStep, EndStopsQuietly) {
    static bool after = false;
    RecordingDebugger d = run([] {
        entryPoint<NoArgs>("End")();
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(d.messages.empty());
}

TEST(RunStep, RuntimeErrorKeepsTheFirst255Bytes) {
    RecordingDebugger d = run([] {
        std::string text(300, 'a');
        // Index 254 is the 255th byte, the last one kept. The message is therefore 254 times "a"
        // and then "z", and the other 45 bytes are cut.
        text[254] = 'z';
        entryPoint<StrCommand>("RuntimeError$message")(entryPoint<StrConst>("_krStrConst")(text.c_str()));
    });
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, std::string(254, 'a') + "z");
    EXPECT_TRUE(d.messages[0].serious);
    // The error leaves the program in the middle of a statement, yet its argument string is
    // reclaimed too.
    EXPECT_EQ(krstr_pool::liveCount(), 0);
}

TEST(RunStep, HardwareFaultBecomesRuntimeError) {
    RecordingDebugger d = run([] {
        // Volatile keeps the compiler from working out or dropping the division, so the processor
        // really traps.
        volatile int zero = 0;
        volatile int x = 10 / zero;
        (void)x;
    });
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, "Integer divide by zero");
    EXPECT_TRUE(d.messages[0].serious);
}

TEST(RunStep, DebugLogReachesTheDebugger) {
    RecordingDebugger d = run([] {
        entryPoint<StrCommand>("DebugLog$text")(entryPoint<StrConst>("_krStrConst")("hello"));
    });
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0], "hello");
}

int compareResults[4];
krStr* loaded = nullptr;
int liveAfterStore = -1;

TEST(StringEntries, CompareLoadAndStore) {
    run([] {
        auto c = entryPoint<StrConst>("_krStrConst");
        auto compare = entryPoint<StrCompare>("_krStrCompare");
        // The results are exactly -1, 0 or 1, not just a sign; a text that is a prefix of the
        // other sorts first.
        compareResults[0] = compare(c("ab"), c("abc"));
        compareResults[1] = compare(c("abc"), c("ab"));
        compareResults[2] = compare(c(""), c(""));
        // Bytes compare as unsigned: 0xE9 is 233 and sorts after "A", which is 65. As a signed
        // char it would be -23 and sort before it.
        compareResults[3] = compare(c("\xE9"), c("A"));

        krStr* var = nullptr;
        // Loading a variable that was never assigned gives an empty string object and leaves the
        // variable null.
        loaded = entryPoint<StrLoad>("_krStrLoad")(&var);
        EXPECT_EQ(var, nullptr);
        EXPECT_EQ(loaded->text, "");
        auto store = entryPoint<StrStore>("_krStrStore");
        store(&var, c("first"));
        // Counted before "second" is made, so that strings left over from the earlier calls cancel
        // out in the difference.
        const int before = krstr_pool::liveCount();
        store(&var, c("second"));
        liveAfterStore = krstr_pool::liveCount() - before;
        EXPECT_EQ(var->text, "second");
    });
    EXPECT_EQ(compareResults[0], -1);
    EXPECT_EQ(compareResults[1], 1);
    EXPECT_EQ(compareResults[2], 0);
    EXPECT_EQ(compareResults[3], 1);
    EXPECT_EQ(liveAfterStore, 0);  // one made, the old one freed
}

}  // namespace
