// Stream commands on input that is short, lying or odd.
#include <gtest/gtest.h>

#include "tests/e2e/io_test_support.h"

using namespace io_test;

namespace {

TEST(IoStreams, BadLengthsShortDataLinesAndCopies) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/negative.bin", std::string("\xfb\xff\xff\xffxyz", 7));
    writeFile(dir + "/overlong.bin", std::string("\x40\x42\x0f\x00" "abc", 7));
    writeFile(dir + "/huge.bin", std::string("\xff\xff\xff\x7fhi", 6));
    writeFile(dir + "/empty.bin", "");
    writeFile(dir + "/lines.bin", "a\rb\nc");
    writeFile(dir + "/long_line.bin", std::string(16 * 1024 * 1024 + 1, 'x') + "\nok\n");
    writeFile(dir + "/short.bin", std::string("\x01\x02", 2));
    std::string source;
    for (int i = 0; i < 40000; ++i) source += static_cast<char>(i * 7 + i / 256);
    writeFile(dir + "/source.bin", source);

    ProcessResult r = runIn(dir, "io_stream_edges");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        // A negative length reads nothing more; an overlong one gives what is
        // there; one over 16 MB is refused and leaves the stream failed.
        "negative=", "rest=xyz", "eof=1",
        "overlong=abc", "rest=", "eof=1",
        "huge=", "rest=", "eof=-1",
        "no_length=", "rest=", "eof=1",
        "line1=ab", "line2=c", "line3=",
        "long_line_length=0", "long_line_eof=-1", "then_byte=0",
        "short_int=513", "then_byte=0", "then_float=0.0",
        "copied_src_eof=1", "copied_src_eof=1",
    };
    EXPECT_EQ(readReport(dir), expected);
    EXPECT_TRUE(readFile(dir + "/copy_default.bin") == source);
    EXPECT_TRUE(readFile(dir + "/copy_small.bin") == source);
}

}  // namespace
