// Files and folders through a test program run as a process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "tests/e2e/io_test_support.h"
#include "tests/support/fifo_targets.h"

using namespace io_test;

namespace {

std::string realFolder(const std::string& dir) {
    char buf[PATH_MAX];
    return realpath(dir.c_str(), buf) ? std::string(buf) : dir;
}

TEST(IoFiles, ProgramSeesFilesAndFoldersAsDocumented) {
    const std::string dir = realFolder(makeTempDir());
    mkdir((dir + "/data").c_str(), 0755);
    writeFile(dir + "/data/level1.dat", "LEVEL ONE\r\n");
    writeFile(dir + "/data/Zeta", "z");
    writeFile(dir + "/data/alpha", "a");
    writeFile(dir + "/data/.hidden", "h");
    writeFile(dir + "/big.bin", std::string(100, 'x'));

    ProcessResult r = runIn(dir, "io_files");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const std::vector<std::string> expected = {
        "write_pos=29", "size=29",
        // Nothing is buffered before the first read; then the rest of the file is.
        "avail_at_open=0", "byte=44", "avail_after_read=28", "short=65535", "int=-123456", "float=1.5",
        "string=hello", "empty_string=", "line=abc", "eof=1", "int_past_end=0", "seek=1", "eof_after_seek=0",
        "short_again=65535", "pos=3",
        "update_byte=44", "update_short=4660", "update_int=-123456", "update_size=29",
        "missing_read=0", "missing_update=0", "folder_as_file=0",
        "resolved=LEVEL ONE", "new_in_data=5",
        "copy_size=29", "replaced_size=29", "self_copy_size=29", "copy_missing=0",
        "type_file=1", "type_folder=2", "type_missing=0", "size_folder=0", "size_missing=0", "size_pattern=11",
        "made=2", "not_empty_kept=2", "deleted_dir=0", "deleted_file=0", "delete_file_on_folder=2",
        "list=.,..,.hidden,New.txt,Zeta,alpha,level1.dat,", "after_end=",
        "list_slash=.,..,.hidden,New.txt,Zeta,alpha,level1.dat,", "after_end=", "missing_dir=0",
        "cwd=" + dir + "/", "cwd_data=" + dir + "/data/", "relative_after_cd=11", "cwd_back=" + dir + "/",
    };
    EXPECT_EQ(readReport(dir), expected);

    // The bytes on disk: little-endian values, 4-byte string lengths, CR LF.
    const std::string bytes = readFile(dir + "/test.bin");
    const std::string want("\x2c\x34\x12\xc0\x1d\xfe\xff\x00\x00\xc0\x3f\x05\x00\x00\x00hello\x00\x00\x00\x00"
                           "abc\r\n",
                           29);
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(readFile(dir + "/big.bin"), want);
    EXPECT_EQ(readFile(dir + "/data/New.txt"), "new\r\n");
    EXPECT_EQ(readFile(dir + "/unclosed.txt"), "kept\r\n");
}

// A FIFO where a file is expected neither hangs the program nor takes its
// bytes: with or without a reader it is not opened, copied onto or from, and
// is not called a file.
TEST(IoFiles, FifoIsNoFile) {
    const std::string dir = makeTempDir();
    writeFile(dir + "/data.bin", "12345");
    FifoTargets fifos(dir);
    ASSERT_TRUE(fifos.ready());

    ProcessResult r = runIn(dir, "io_fifo_targets");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (const char* fifo : {"quiet", "heard"}) {
        for (const char* probe : {"write", "update", "read", "type", "copied from"})
            expected.push_back(std::string(fifo) + " " + probe + "=" +
                               (fifo == std::string("heard") && probe == std::string("write") ? "1" : "0"));
    }
    expected.push_back("data=5");
    EXPECT_EQ(readReport(dir), expected);
    // A FIFO that someone reads takes what WriteFile writes, as a pipe does;
    // nothing else opens it or copies onto it.
    EXPECT_EQ(fifos.heardBytes(), "leak\r\n");
}

}  // namespace
