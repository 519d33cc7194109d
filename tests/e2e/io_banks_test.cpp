// Banks through a test program run as a process.
#include <gtest/gtest.h>

#include "tests/e2e/io_test_support.h"

using namespace io_test;

namespace {

TEST(IoBanks, PokesResizesCopiesTransfersAndCallsLibraries) {
    const std::string dir = makeTempDir();
    // The library is copied into the program's working folder.
    writeFile(dir + "/testlib.so", readFile(IO_TESTLIB));

    ProcessResult r = runIn(dir, "io_banks");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // Values lie low byte first: 16909060 is 0x01020304, seen as 4 3 2 1 after the 44, and the
    // last two bytes 0 9 read as 0x0900, 2304. Shrinking to four bytes loses the rest, which
    // regrows as zeros. The two overlapping copies must come out as if the source had been read
    // whole first.
    const std::vector<std::string> expected = {
        "empty_size=0", "empty_peek=0",
        "byte=44", "int=16909060", "short=65535", "short_at_end=2304",
        "peek_past_end=0", "peek_negative=0", "after_bad_pokes=44 4 3 2 1 255 255 0 0 9 ",
        "shrunk_and_regrown=44 4 3 2 0 0 0 0 0 0 ",
        "grown_size=40", "grown_keeps=131844", "grown_zero=0",
        "copy_up=1 2 1 2 3 4 5 6 7 8 ", "copy_down=1 2 3 4 5 6 7 8 7 8 ",
        "copy_out_of_range_ignored=1 2 3 4 5 6 7 8 7 8 ",
        "float=-0.125",
        "written=10", "written_floats=8", "write_out_of_range=0",
        "read=18", "read_at_end=0", "read_back=0 0 1 2 3 4 5 6 7 8 7 8 0 0 32 64 0 0 0 190 ",
        "stdcall=60", "stdcall_out=30 20 10 ", "cdecl=1051", "cdecl_out=30 20 1 ", "no_banks=999",
        "missing_library=0", "missing_function=0",
        "freed_size=0", "freed_peek=0",
    };
    EXPECT_EQ(readReport(dir), expected);
    // Ten bank bytes, then the floats 2.5 and -0.125, make 18. The explicit length is needed
    // because the data contains zero bytes.
    EXPECT_EQ(readFile(dir + "/bank.bin"),
              std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x07\x08\x00\x00\x20\x40\x00\x00\x00\xbe", 18));
}

}  // namespace
