// The string commands and the maths commands driven by test programs as
// compiled code calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>

#include "tests/e2e/in_process_module.h"

namespace {

using Log = std::vector<std::string>;

// Takes the module name as well, because these tests draw on two modules, lang_strings and
// lang_math.
RecordingDebugger runProgram(const std::string& name, const std::string& function) {
    RecordingDebugger debugger;
    in_process::run(name, function, debugger);
    return debugger;
}

TEST(StringCommands, Results) {
    RecordingDebugger d = runProgram("lang_strings", "results");
    // Must stop the test on failure, as the next lines index entries 50 and 51 directly.
    ASSERT_EQ(d.log.size(), 55u);
    const std::string clock[] = {d.log[50], d.log[51]};
    // The two clock lines change from run to run, so they are copied and taken out first. The 53
    // lines left are compared literally, the string and object counts at the end included.
    d.log.erase(d.log.begin() + 50, d.log.begin() + 52);
    // Positions count from 1: searching "abcabc" for "bc" from 3 finds it at 5. An empty search
    // text is found up to one past the end, so start 4 in "abc" gives 4 and start 5 gives 0.
    // Replaced text is not searched again, which is why "aaa" with a turned into aa ends at six
    // letters. Chr keeps the low byte: 321 - 256 is 65, the letter A.
    EXPECT_EQ(d.log, (Log{
                         "String ab 3=[ababab]",
                         "String ab 0=[]",
                         "String ab -2=[]",
                         "String empty 5=[]",
                         "Left abc 2=[ab]",
                         "Left abc 5=[abc]",
                         "Left abc 0=[]",
                         "Left empty 2=[]",
                         "Right abcdef 2=[ef]",
                         "Right abc 9=[abc]",
                         "Replace aaa a aa=[aaaaaa]",
                         "Replace hello world o 0=[hell0 w0rld]",
                         "Replace abab ab nothing=[]",
                         "Replace abc empty x=[abc]",
                         "Replace empty a b=[]",
                         "Instr abcabc bc 3=5",
                         "Instr abc x 1=0",
                         "Instr abc c 10=0",
                         "Instr abc empty 4=4",
                         "Instr abc empty 5=0",
                         "Instr high bytes=3",
                         "Mid abcdef 2 3=[bcd]",
                         "Mid abcdef 7=[]",
                         "Mid abcdef 4=[def]",
                         "Mid abc 2 100=[bc]",
                         "Mid abc 2 0=[]",
                         "Upper=[ABZ\xe9\xfd]",
                         "Lower=[abz\xc9\xdd]",
                         "Trim=[a \t b]",
                         "Trim blanks=[]",
                         "Trim high bytes=[\xe9x\xa0]",
                         "LSet abc 5=[abc  ]",
                         "LSet abcdef 3=[abc]",
                         "RSet abcdef 3=[def]",
                         "RSet ab 4=[  ab]",
                         "RSet ab 0=[]",
                         "Chr 65=[A]",
                         "Len Chr 0=1",
                         "Asc Chr 0=0",
                         "Chr 321=[A]",
                         "Asc Chr 233=233",
                         "Asc empty=-1",
                         "Asc xyz=120",
                         "Len empty=0",
                         "Len abc=3",
                         "Hex 255=000000FF",
                         "Hex -1=FFFFFFFF",
                         "Hex 0=00000000",
                         "Bin 5=00000000000000000000000000000101",
                         "Bin min=10000000000000000000000000000000",
                         "Active strings :0",
                         "Active objects :0",
                         "Unreleased objs:0",
                     }));
    // Only the shape can be checked here. regex_match has to cover the whole line, so text before
    // or after the date fails.
    EXPECT_TRUE(std::regex_match(clock[0], std::regex(R"(CurrentDate=\d\d [A-Z][a-z][a-z] \d{4})"))) << clock[0];
    EXPECT_TRUE(std::regex_match(clock[1], std::regex(R"(CurrentTime=\d\d:\d\d:\d\d)"))) << clock[1];
    EXPECT_TRUE(in_process::errors(d).empty());
}

// Close to a million replacements each way in a 1 MB text: done in one pass
// over the text, they finish at once.
TEST(StringCommands, ReplaceManyTimesInALargeText) {
    RecordingDebugger d = runProgram("lang_strings", "manyReplacements");
    // The program compares the large texts itself and logs only the results, where 0 means equal,
    // so a failure does not print megabytes.
    EXPECT_EQ(d.log, (Log{"Len=1966080", "Same as String=0", "Shrunk same as String=0"}));
    EXPECT_TRUE(in_process::errors(d).empty());
}

// Zero is a valid length, as "Left abc 0" shows in the results above, so the length cases use
// negative numbers. Instr and Mid take positions that start at 1, so zero is already an error
// there.
TEST(StringCommands, ArgumentErrors) {
    const struct {
        const char* function;
        const char* error;
    } cases[] = {
        {"leftNegative", "parameter must be positive"}, {"rightNegative", "parameter must be positive"},
        {"lsetNegative", "parameter must be positive"}, {"rsetNegative", "parameter must be positive"},
        {"instrZero", "parameter must be greater than 0"}, {"midZero", "parameter must be greater than 0"},
    };
    for (const auto& c : cases) {
        RecordingDebugger d = runProgram("lang_strings", c.function);
        EXPECT_EQ(in_process::errors(d), (Log{c.error})) << c.function;
    }
}

// Angles are in degrees. Arguments outside a function's domain give NaN or an infinity as the
// result and raise no error, which the check of the error list confirms.
TEST(MathCommands, Results) {
    RecordingDebugger d = runProgram("lang_math", "results");
    EXPECT_EQ(d.log, (Log{"Sin 90=1.0", "Sin 30=0.5", "Cos 0=1.0", "Cos 180=-1.0", "Tan 45=1.0", "ASin 1=90.0",
                          "ACos -1=180.0", "ACos 2=NaN", "ATan 1=45.0", "ATan2 1 0=90.0", "ATan2 0 -1=180.0",
                          "ATan2 -1 -1=-135.0", "Sqr 2=1.41421", "Sqr -1=NaN", "Floor -2.5=-3.0", "Ceil -2.5=-2.0",
                          "Floor 1e10=1.e+010", "Exp 1=2.71828", "Exp 100=Infinity", "Log 0=-Infinity",
                          "Log -1=NaN", "Log 10=2.30259", "Log10 1000=3.0", "Log10 0.0001=-4.0"}));
    EXPECT_TRUE(in_process::errors(d).empty());
}

// The generator computed straight from its definition: seed := seed * 48271
// mod (2^31 - 1), u := (seed AND 0xFFFF) / 2^16 + 2^-17.
struct ReferenceGenerator {
    // Must be 64 bits wide: a seed near 2^31 times 48271 is about 10^14, far beyond an int.
    int64_t seed;
    // Worked from seed 4660: the new seed is 224942860, its low 16 bits are 23308, and 23308 /
    // 65536 + 1 / 131072 is about 0.355659. The added half step keeps the result above 0, and the
    // largest value, 65535 / 65536 + 1 / 131072, stays below 1.
    float unit() {
        seed = seed * 48271 % 2147483647;
        return static_cast<float>(seed & 0xFFFF) / 65536.0f + 1.0f / 131072.0f;
    }
    // Also works with from above to: rnd(10, 0) is 10 - 10 * u, so u = 0.355659 gives about
    // 6.44341.
    float rnd(float from, float to) { return unit() * (to - from) + from; }
    int rand(int from, int to) {
        const double u = unit();
        // Computed in double because to - from can exceed an int: -2000000000 to 2000000000 spans
        // 4000000001 values.
        const double range = static_cast<double>(to) - from + 1;
        // As u is below 1, the floor is at most range - 1 and the result never passes to. With u =
        // 0.355659, rand(1, 6) takes floor(2.13) = 2 and returns 3. The offset can exceed 2^31, so
        // it is added as int64_t before the sum is narrowed.
        return static_cast<int>(from + static_cast<int64_t>(std::floor(u * range)));
    }
};

// Compares floats by their bits, so a difference in the last place shows that rounded decimal text
// would hide. For 1.0f the result is 1065353216.
int bitsOf(float f) {
    int i;
    std::memcpy(&i, &f, 4);
    return i;
}

// The first three expected lines are fixed numbers for the start seed 4660; the rest comes from
// the reference, seeded with 12345.
TEST(MathCommands, RandomSequenceFollowsTheGenerator) {
    ReferenceGenerator ref{12345};
    Log expected{"start seed=4660", "first Rnd=0.355659", "seed after=224942860"};
    // Each draw advances the shared seed, so these loops must stay in the order in which the
    // program draws. Rnd with the single argument 10 corresponds to from 10 and to 0.
    for (int i = 0; i < 4; ++i) expected.push_back("Rnd 10=" + std::to_string(bitsOf(ref.rnd(10.0f, 0.0f))));
    for (int i = 0; i < 4; ++i) expected.push_back("Rnd -5 5=" + std::to_string(bitsOf(ref.rnd(-5.0f, 5.0f))));
    for (int i = 0; i < 4; ++i) expected.push_back("Rand 1 6=" + std::to_string(ref.rand(1, 6)));
    for (int i = 0; i < 4; ++i) expected.push_back("Rand 0 1=" + std::to_string(ref.rand(0, 1)));
    for (int i = 0; i < 4; ++i)
        expected.push_back("Rand wide=" + std::to_string(ref.rand(-2000000000, 2000000000)));
    // Checked after the 20 reference draws, so a draw too many or too few shows up even if the
    // values before it agree.
    expected.push_back("seed=" + std::to_string(ref.seed));

    // Every run starts from the same seed and gives the same sequence.
    RecordingDebugger first = runProgram("lang_math", "randomSequence");
    RecordingDebugger second = runProgram("lang_math", "randomSequence");
    EXPECT_EQ(first.log, expected);
    EXPECT_EQ(second.log, expected);
}

// Seed 0 becomes 1, since 0 times the multiplier stays 0 for good. The seed 2147483647 equals the
// modulus, so its next value is 0 and the sequence stays there. Seeding with -1 drops the sign bit
// and leaves 2147483647.
TEST(MathCommands, SeedsAndRanges) {
    RecordingDebugger d = runProgram("lang_math", "randomEdges");
    EXPECT_EQ(d.log, (Log{"SeedRnd 0=1", "SeedRnd -1=2147483647", "stuck=0", "still=0", "SeedRnd high bit=5",
                          "swapped outside=0", "swapped reaches both ends=1", "wide outside=0", "wide spread=1",
                          "full range both signs=3"}));
}

}  // namespace
