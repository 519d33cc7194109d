// A program reads the standard input it was given through the file commands'
// names for it, whether the shell connected a pipe or a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/process_runner.h"

namespace {

// The lines the program echoes, as it writes them (WriteLine ends with CR LF).
const char kEchoed[] = "line=first\r\nline=second\r\n";

ProcessResult runReader(const std::string& shell, const std::string& path, const std::string& source) {
    ProcessOptions options;
    options.timeoutMs = 60000;
    return runProcess({"/bin/sh", "-c", shell, modulePath("read_named_file"), path, source}, options);
}

// `printf ... | prog NAME`. A FIFO that a writer holds open with a line
// waiting in it is refused by its own path, as every FIFO is, though the
// pipe on standard input is read.
TEST(IoStandardInput, PipedInputIsReadByEachOfItsNames) {
    const std::string fifo = makeTempDir() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "first\n", 6), 6);
    struct Case {
        std::string path;
        std::string out;
    } cases[] = {
        {"/dev/stdin", kEchoed},
        {"/dev/fd/0", kEchoed},
        {"/proc/self/fd/0", kEchoed},
        {fifo, "refused\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // $0 the program, $1 the name it reads.
        const ProcessResult r = runReader("printf 'first\\nsecond\\n' | \"$0\" \"$1\"", c.path, "");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    close(writer);
    close(reader);
}

// Lines typed at a terminal, then Control-D to end the input.
TEST(IoStandardInput, TerminalInputIsRead) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string typed = "first\nsecond\n\x04";
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const ProcessResult r = runReader("exec \"$0\" \"$1\" <\"$2\"", "/dev/stdin", ptsname(terminal));
    close(terminal);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kEchoed);
}

}  // namespace
