// Arrays, vectors, data statements and numeric routines driven by a test
// program as compiled code drives them.
#include <gtest/gtest.h>

#include "tests/e2e/in_process_module.h"

namespace {

using Log = std::vector<std::string>;

// Runs one function of the module with a fresh debugger, so the log and errors of one call never
// mix with those of another.
RecordingDebugger runProgram(const std::string& function) {
    RecordingDebugger debugger;
    in_process::run("lang_arrays_data", function, debugger);
    return debugger;
}

// Only the string count varies; both object counts are expected to be zero in these tests.
Log stats(int strings) {
    return {"Active strings :" + std::to_string(strings), "Active objects :0", "Unreleased objs:0"};
}

// The counts are logged before and after the array is undimensioned: two live strings must fall to
// none. The same array then gets a new size and has to start out zeroed again.
TEST(Arrays, DimensionUndimensionAndDimensionAgain) {
    RecordingDebugger d = runProgram("dimensions");
    Log expected{"scale0=4", "scale1=20", "nonzero=0", "last=7"};
    for (const auto& line : stats(2)) expected.push_back(line);
    expected.push_back("undimmed=1");
    for (const auto& line : stats(0)) expected.push_back(line);
    for (const char* line : {"redim scale=6", "redim nonzero=0", "empty scale=0", "empty dimensioned=1"})
        expected.push_back(line);
    EXPECT_EQ(d.log, expected);
    EXPECT_TRUE(in_process::errors(d).empty());
}

// One string is alive while the vector holds it and none afterwards; the two blocks of counts
// differ in that number alone.
TEST(Arrays, VectorsFreeTheirStrings) {
    RecordingDebugger d = runProgram("vectors");
    Log expected{"vec nonzero=0"};
    for (const auto& line : stats(1)) expected.push_back(line);
    for (const auto& line : stats(0)) expected.push_back(line);
    EXPECT_EQ(d.log, expected);
}

TEST(Arrays, SizesThatCannotBeMadeAndBoundsErrors) {
    const struct {
        const char* function;
        const char* error;
    } cases[] = {
        {"dimHuge", "Array index out of bounds"},     {"dimWrapping", "Array index out of bounds"},
        {"dimTooBig", "Array index out of bounds"},   {"dimNegative", "Array index out of bounds"},
        {"arrayBounds", "Array index out of bounds"}, {"vectorBounds", "Korvo array index out of bounds"},
    };
    for (const auto& c : cases) {
        RecordingDebugger d = runProgram(c.function);
        // Comparing the whole list demands exactly one error, so a second one caused by going on
        // after the first would fail as well.
        EXPECT_EQ(in_process::errors(d), (Log{c.error})) << c.function;
    }
}

// Converting to int drops the fraction toward zero, so the negative float gives -2 and not -3. The
// huge float and NaN both give -2147483648, the value x86 conversion instructions return for what
// does not fit an int.
TEST(DataStatements, ReadConvertAndRestore) {
    RecordingDebugger d = runProgram("dataStatements");
    EXPECT_EQ(d.log, (Log{"int as str=7", "float as int=2", "negative float as int=-2", "text as int=12",
                          "text as float=3.75", "huge float as int=-2147483648", "nan as int=-2147483648", "restored float as str=2.5",
                          "float as float=-2.5", "text as str=12abc", "int as float=7.0"}));
    EXPECT_TRUE(in_process::errors(d).empty());
}

TEST(DataStatements, EndAndBadItems) {
    RecordingDebugger end = runProgram("outOfData");
    // The log shows that reading the last item still worked, so the error belongs to the read
    // after it.
    EXPECT_EQ(end.log, (Log{"read the last"}));
    EXPECT_EQ(in_process::errors(end), (Log{"Out of data"}));
    RecordingDebugger bad = runProgram("badDataType");
    EXPECT_EQ(in_process::errors(bad), (Log{"Bad data type"}));
}

// The remainder takes the sign of the left operand: -7 mod 2 is -1, while 7 mod -2 is 1. The
// absolute value of -2147483648 stays negative because 2147483648 does not fit an int.
TEST(NumericRoutines, Results) {
    RecordingDebugger d = runProgram("numbers");
    EXPECT_EQ(d.log, (Log{"abs -5=5", "abs min=-2147483648", "sgn 0=0", "sgn -9=-1", "sgn 9=1", "-7 mod 2=-1",
                          "7 mod -2=1", "fabs -2.5=2.5", "fsgn -0=0.0", "fsgn nan=-1.0", "fsgn 3=1.0",
                          "fmod -7.5 2=-1.5", "fpow 2 10=1024.0", "fpow 2 0.5=1.41421", "fmod 1 0=NaN"}));
}

TEST(NumericRoutines, IntegerRemainderFaults) {
    EXPECT_EQ(in_process::errors(runProgram("modByZero")), (Log{"Integer divide by zero"}));
    EXPECT_EQ(in_process::errors(runProgram("modOverflow")), (Log{"Unknown runtime exception"}));
}

}  // namespace
