// Launcher's process entry and run step, with test programs run as processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hostlayer/base/files.h"
#include "hostlayer/base/resources.h"
#include "tests/launcher/launcher_program.h"

namespace {

TEST(LauncherRunStep, ConsolePrintWriteAndInput) {
    ProcessOptions options;
    options.input = "  abc\t \nsecond line\n";
    ProcessResult r = runLauncherProgram("launcher_print", {"one", "two words"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "no newline;printed\n"
              "prompt>input=abc\n"
              "again=second line\n"
              "args= one \"two words\"\n");  // as received, not trimmed
    EXPECT_EQ(r.err, "");
}

TEST(LauncherRunStep, InputAtEndOfInputIsEmpty) {
    ProcessResult r = runLauncherProgram("launcher_print");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "no newline;printed\nprompt>input=\nagain=\nargs=\n");
}

TEST(LauncherRunStep, EndAsFirstStatementShowsNothing) {
    ProcessResult r = runLauncherProgram("launcher_end_first");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(LauncherRunStep, RuntimeErrorShowsTextUnchangedUnderTheExecutableName) {
    ProcessResult r = runLauncherProgram("launcher_error");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "before\n");
    EXPECT_EQ(r.err, "launcher_error: Bad %d value %s\n");

    // The title is the file name without its extension.
    const std::string dir = makeTempDir();
    const std::string copy = dir + "/My Game.v2.exe";
    std::filesystem::copy_file(modulePath("launcher_error"), copy);
    r = runProcess({copy});
    EXPECT_EQ(r.err, "My Game.v2: Bad %d value %s\n");
    std::filesystem::remove_all(dir);
}

// Where standard output and standard error are one pipe, what the program
// wrote through a file stream on /dev/stdout stands before the error's message.
TEST(LauncherRunStep, OutputWrittenBeforeAnErrorComesFirst) {
    ProcessOptions options;
    options.errorsIntoOutput = true;
    ProcessResult r = runLauncherProgram("launcher_output_then_error", {}, options);
    EXPECT_EQ(r.out, "written first\r\nlauncher_output_then_error: then the error\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(LauncherRunStep, UnresolvedSymbolExitsWithMinusOne) {
    ProcessResult r = runLauncherProgram("launcher_missing_symbol");
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Korvo Basic module: Can't find symbol: _fnosuchcommand\n");
    EXPECT_EQ(r.out, "");
}

// After its usual message, the bare launcher says what it lacks and how a
// program is stamped into a copy of it.
TEST(LauncherRunStep, LauncherWithoutModuleCannotFindItsResource) {
    ProcessResult r = runProcess({binPath("launcher")});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Korvo Basic module: Can't find resource\n"
                     "This executable carries no program. Stamp a program module into a copy of it, then run the "
                     "copy: " + binPath("stamp") + " " + binPath("launcher") + " MODULE -o PROGRAM (README.md, "
                     "\"Writing a program of your own\", shows how a module is made)\n");
}

}  // namespace

namespace {

// A module of the given bytes stamped into the launcher. The resource is
// written here, since the stamp tool refuses a damaged module.
std::string stampModule(const std::string& dir, const std::string& name, const std::string& bytes) {
    auto launcher = host::readWholeFile(binPath("launcher"));
    EXPECT_TRUE(launcher);
    host::ResourceFile file{*launcher, {{host::kResourceTypeRcData, 1111, {bytes.begin(), bytes.end()}}}};
    const std::string exe = dir + "/" + name;
    EXPECT_TRUE(host::writeWholeFile(exe, host::buildResourceFile(file), true));
    return exe;
}

std::string int32(int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

TEST(LauncherRunStep, DamagedModuleTablesAreRefused) {
    const std::string dir = makeTempDir();
    const std::string ret = "\xc3\x90\x90\x90";  // ret; nops
    const std::string cantLoad = "Can't load resource";
    const struct {
        const char* name;
        std::string bytes;
        std::string failure;
    } modules[] = {
        {"code_past_end", int32(100) + ret, cantLoad},
        {"symbol_outside", int32(4) + ret + int32(1) + std::string("s\0", 2) + int32(4) + int32(0) + int32(0),
         "Illegal symbol value"},
        {"symbol_negative", int32(4) + ret + int32(1) + std::string("s\0", 2) + int32(-1) + int32(0) + int32(0),
         "Illegal symbol value"},
        {"fixup_outside", int32(4) + ret + int32(0) + int32(1) + std::string("s\0", 2) + int32(1) + int32(0),
         cantLoad},
        {"count_past_end", int32(4) + ret + int32(0x7fffffff), cantLoad},
        {"no_tables", int32(4) + ret, cantLoad},
    };
    for (const auto& m : modules) {
        ProcessResult r = runProcess({stampModule(dir, m.name, m.bytes)});
        EXPECT_EQ(r.exitCode, 255) << m.name;
        EXPECT_EQ(r.err, "Unable to run Korvo Basic module: " + m.failure + "\n") << m.name;
    }
    // The same layout, well formed, runs.
    ProcessResult r = runProcess({stampModule(dir, "well_formed", int32(4) + ret + int32(0) + int32(0) + int32(0))});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::filesystem::remove_all(dir);
}

}  // namespace
