// Streams over files, the file-system commands, processes and the
// environment, with test programs run as processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/krstring.h"
#include "tests/launcher/launcher_program.h"
#include "tests/launcher/launcher_support.h"
#include "tests/support/fifo_targets.h"

namespace {

using Lines = std::vector<std::string>;

// One run of the program goes through all the cases and prints a name=value line for each result.
// The list is compared as a whole, so a missing, extra or reordered line fails as well.
TEST(LauncherStreams, TypedValuesLinesAndCopies) {
    // The trailing slash matters: file names are appended to `dir` directly.
    const std::string dir = makeTempDir() + "/";
    { std::ofstream(dir + "long_line.bin") << std::string(16 * 1024 * 1024 + 1, 'x') << "\nok\n"; }
    // The block above closes its stream before the program starts, so the whole first line,
    // 16777217 bytes or 16 MiB and one more, is in the file by then.
    ProcessResult r = runLauncherProgram("launcher_streams", {dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Shorts come back unsigned, since 65534 is beyond a signed 16-bit value, while ints keep
    // their sign. Eof tells two ends apart: 1 after the data was read to its end, -1 after a
    // string or line was refused for its length. A refused one reads as empty, and the byte read
    // after the long line gives 0.
    EXPECT_EQ(lines(r.out), (Lines{
                                "size=36",
                                "byte=255",
                                "short=65534",
                                "int=-3",
                                "float=1.25",
                                "string=hello",
                                "empty string=",
                                "line=line one",
                                "pos=34",
                                "short at end=25185",
                                "eof=1",
                                "int past end=0",
                                "seek=1",
                                "short again=65534",
                                "line 1=ab",
                                "line 2=cd",
                                "line 3=",
                                "negative length=0",
                                "huge length=1048579",
                                "first=120",
                                "after data=0",
                                "over bound length=0",
                                "over bound eof=-1",
                                "long line length=0",
                                "long line eof=-1",
                                "then byte=0",
                                "copied=10",
                                "updated=01X3456789",
                                "missing=0",
                                "folder=0",
                            }));
    std::filesystem::remove_all(dir);
}

// The second argument picks the misuse. Each misuse ends with its own message on stderr, so each
// needs its own run.
TEST(LauncherStreams, CopyStreamBufferSizeAndStreamHandlesAreChecked) {
    const std::string dir = makeTempDir() + "/";
    ProcessResult r = runLauncherProgram("launcher_streams", {dir, "1"});
    EXPECT_EQ(r.err, "launcher_streams: Illegal CopyStream buffer size\n");
    r = runLauncherProgram("launcher_streams", {dir, "2"});
    EXPECT_EQ(r.err, "launcher_streams: Invalid Stream handle\n");
    // `r` holds the second run by now, so this says nothing about the output of the first.
    EXPECT_EQ(r.out, "");
    std::filesystem::remove_all(dir);
}

TEST(LauncherFiles, TypesSizesListingsAndFolders) {
    const std::string dir = makeTempDir() + "/";
    ProcessResult r = runLauncherProgram("launcher_files", {dir});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A listing includes the "." and ".." entries, and an empty string marks its end. The names
    // follow in byte order, which puts "Sub" before "a.txt" because capitals sort before small
    // letters. The current folder is reported with a trailing slash, and a folder has size 0.
    EXPECT_EQ(lines(r.out), (Lines{
                                "type missing=0",
                                "type file=1",
                                "type dir=2",
                                "size=7",
                                "size dir=0",
                                "readdir file=0",
                                "entry=.",
                                "entry=..",
                                "entry=Sub",
                                "entry=a.txt",
                                "entry=b.txt",
                                "after end=[]",
                                "current=" + dir + "Sub/",
                                "relative=1",
                                "deleted=0",
                            }));
    std::filesystem::remove_all(dir);
}

// A copy of a read-only file can be written, and copied over again.
TEST(LauncherFiles, CopyOfReadOnlyFileIsWritable) {
    const std::string dir = makeTempDir() + "/";
    { std::ofstream(dir + "ro.txt") << "abc"; }
    // The source is left with mode 0400. A copy that took this mode along could not be opened for
    // writing by an ordinary user.
    std::filesystem::permissions(dir + "ro.txt", std::filesystem::perms::owner_read);
    ProcessResult r = runLauncherProgram("launcher_files", {dir, "copy"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out), (Lines{"opened=1"}));
    std::ifstream copy(dir + "copy.txt");
    // The "!" after "abc" shows that the program's write reached the copy and kept the copied
    // bytes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "abc!");
    // Compares the exact mode, 0600: the owner gains write access, and group and others gain
    // nothing.
    EXPECT_EQ(std::filesystem::status(dir + "copy.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove_all(dir);
}

// A FIFO where a file is expected neither hangs the program nor takes its
// bytes: with or without a reader it is not opened, copied onto or from, and
// is not called a file.
TEST(LauncherFiles, FifoIsNoFile) {
    const std::string dir = makeTempDir() + "/";
    { std::ofstream(dir + "data.bin") << "12345"; }
    FifoTargets fifos(dir);
    ASSERT_TRUE(fifos.ready());
    ProcessResult r = runLauncherProgram("launcher_files", {dir, "fifo"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Builds 13 lines: a heading and five probes for each of the two FIFOs, then the data line. Of
    // the ten probes just one expects 1, "write" on the FIFO that has a reader.
    Lines expected;
    for (const char* fifo : {"quiet", "heard"}) {
        expected.push_back(std::string("fifo ") + fifo);
        for (const char* probe : {"write", "update", "read", "type", "copied from"})
            expected.push_back(std::string(probe) + "=" +
                               (fifo == std::string("heard") && probe == std::string("write") ? "1" : "0"));
    }
    // data.bin was given five bytes above, so 5 means that it still has its full size after the
    // probes.
    expected.push_back("data=5");
    EXPECT_EQ(lines(r.out), expected);
    // A FIFO that someone reads takes what WriteFile writes, as a pipe does;
    // nothing else opens it or copies onto it.
    EXPECT_EQ(fifos.heardBytes(), "leak\r\n");
    std::filesystem::remove_all(dir);
}

// Reading /proc/self/fd takes a descriptor of its own, which is counted too. It is there in every
// call, so it cancels out when two counts are compared.
int openDescriptors() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Files, listings and process streams that a program leaves open close when
// the modules stop at the end of its run.
TEST(LauncherStreams, StoppingTheModulesClosesStreamsLeftOpen) {
    using OpenFn = int(__attribute__((stdcall)) *)(KRString*);
    // Each of these commands takes one string and returns an int, so the single type OpenFn fits
    // all five. The calling convention in that type must match the commands, or the stack is left
    // wrong after a call.
    const char* const openers[] = {"%WriteFile$filename", "%ReadFile$filename", "%OpenFile$filename",
                                   "%ReadDir$dirname", "%CreateProcess$command"};
    const std::string dir = makeTempDir() + "/";
    // Entry i is the argument for opener i, and the order matters: WriteFile creates a.txt, which
    // ReadFile and OpenFile then find. "cat" without arguments waits for input, so its process is
    // still running when the modules stop.
    const std::string names[] = {dir + "a.txt", dir + "a.txt", dir + "a.txt", dir, "cat"};
    registerModules();
    startPlainModules();
    // Counted after the modules have started, so that descriptors opened by the start itself are
    // not taken for streams left open.
    const int before = openDescriptors();
    for (size_t i = 0; i < std::size(openers); ++i) {
        auto open = reinterpret_cast<OpenFn>(launcherCommand(openers[i]));
        ASSERT_TRUE(open) << openers[i];
        KRString* name = new KRString(names[i].c_str());
        EXPECT_NE(open(name), 0) << openers[i];
        // The test holds this reference to the name and gives it up once the command has returned.
        KRObject::release(name);
    }
    // Each opener must hold at least one descriptor, or the check after the stop would prove
    // nothing. It is a lower bound because a process stream may need more than one pipe.
    EXPECT_GE(openDescriptors(), before + 5);
    stopPlainModules();
    // Fewer than before is accepted, since stopping may also close what starting had opened.
    EXPECT_LE(openDescriptors(), before);
    std::filesystem::remove_all(dir);
}

TEST(LauncherProcesses, EnvironmentChildStreamsAndExecFile) {
    ProcessOptions options;
    // "main.exe": the name a program for the original platform would use.
    options.env = {"KORVO_TEST_EXEC=\"" + modulePath("command_line") + ".exe\" a;b $HOME `x` \"c d\""};
    const std::string dir = makeTempDir();
    ProcessResult r = runLauncherProgram("launcher_process", {PIPE_HELPER, dir}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A child started while a process stream and a file are open inherits
    // no more pipes than one started before, and not the file.
    const std::string before = lines(r.out).at(3);
    // The number of pipes depends on what the test itself was started with, so the line is taken
    // from the output and just its fixed parts are checked. The prefix "before=pipes=" is 13
    // characters long.
    EXPECT_EQ(before.substr(0, 13), "before=pipes=");
    // What follows the first space must be exactly this: the child does not have the marker file
    // open.
    EXPECT_EQ(before.substr(before.find(' ')), " marker=0");
    // Dropping the 7 characters of "before=" leaves, for example, "pipes=3 marker=0", which the
    // child started later must repeat exactly. The arguments with ;, $, backquotes, | and > arrive
    // as written, which shows that no shell has read them. Eof is 0 while the child runs and 1
    // after its end, when a read gives an empty string.
    EXPECT_EQ(lines(r.out), (Lines{
                                "unset=[]",
                                "set=1",
                                "emptied=[]",
                                before,
                                "started=1",
                                "arg=[a b]",
                                "arg=[;echo]",
                                "arg=[$HOME]",
                                "arg=[`id`]",
                                "arg=[|x]",
                                "arg=[>y]",
                                "reply=got hello",
                                "stderr=err hello",
                                "eof while running=0",
                                "during=" + before.substr(7),
                                "eof=1",
                                "avail=0",
                                "read after end=[]",
                                "still here=1",
                                "missing program=0",
                                "exec blank=-1",
                                "exec unclosed=-1",
                                "exec=1",
                            }));
    // The program that ExecFile started reports its arguments as it got them.
    EXPECT_EQ(r.err, "Error!: a;b $HOME `x` \"c d\"\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
