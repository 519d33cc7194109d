// The core commands as programs see them: the command line, system
// properties, the environment and the programs that ExecFile starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "hostlayer/base/files.h"
#include "tests/support/process_runner.h"

namespace {

// A file that another process writes: its content once it exists.
std::string waitForFile(const std::string& path) {
    // At most 200 polls of 50 ms, about ten seconds. After that the placeholder text makes the
    // caller's comparison fail instead of hanging the test.
    for (int i = 0; i < 200; ++i) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            // A script that writes with a plain redirection creates its file before filling it, so
            // a moment is left for the content to arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return readFile(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "(not written)";
}

void writeScript(const std::string& path, const std::string& body) {
    // The temporary stream is closed at the end of this statement, so the script is complete and
    // no longer open for writing when it is made executable and started.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(CommandLine, GivesTheArgumentsAfterTheProgram) {
    const ProcessResult r = runProcess({modulePath("command_line"), "-x", "two words", "", "say \"hi\""});
    EXPECT_EQ(r.exitCode, 0);
    // An argument that is empty or holds a blank or a quote comes back in quotes, with inner
    // quotes escaped by a backslash, while -x stays bare.
    EXPECT_EQ(r.err, "Error!: -x \"two words\" \"\" \"say \\\"hi\\\"\"\n");
}

TEST(SystemProperty, AnswersNamesInAnyCaseWithFoldersEndingInASlash) {
    ProcessOptions options;
    options.env = {"TMPDIR=/tmp/korvo temp"};
    const ProcessResult r = runProcess({modulePath("system_property")}, options);
    ASSERT_EQ(r.err.rfind("Error!: ", 0), 0u) << r.err;
    std::vector<std::string> values;
    // Drops the 8 characters of "Error!: " and the newline at the end: a text of 20 characters
    // leaves the 11 between them, hence size - 9.
    std::stringstream report(r.err.substr(8, r.err.size() - 9));
    for (std::string v; std::getline(report, v, '|');) values.push_back(v);
    // getline yields no field after a trailing separator, so an empty last property would be
    // missing. Padding to ten keeps every index below valid.
    values.resize(10);

    const std::string module = modulePath("system_property");
    // The + 1 keeps the slash, so /a/b/prog gives /a/b/, the form the folder properties are
    // expected to have.
    const std::string appDir = module.substr(0, module.rfind('/') + 1);
    EXPECT_EQ(values[0], appDir);
    EXPECT_EQ(values[1], appDir);
    EXPECT_EQ(values[2], "/tmp/korvo temp/");
    EXPECT_EQ(values[3], "/usr/share/");
    EXPECT_EQ(values[4], "/usr/lib/");
    EXPECT_EQ(values[5], "Intel");
    EXPECT_EQ(values[6], "");  // no version name of the original platform
    EXPECT_EQ(values[7], "");  // no graphics device
    EXPECT_GT(std::stoul(values[8]), 0u);
    EXPECT_EQ(values[9], "");
}

class ExecFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir() + "/folder with blanks";
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        // Writes each argument on a line, then the variable the program set.
        writeScript(dir + "/record args",
                    "out=\"$(dirname \"$0\")/args.txt\"\n"
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                    "printf 'env %s\\n' \"$KORVO_SET_BY_PROGRAM\" >> \"$out.tmp\"\n"
                    "mv \"$out.tmp\" \"$out\"\n");
    }

    // The command travels in an environment variable, so no shell splits or expands it on the way
    // to the program. Relative names resolve in dir, the working folder.
    ProcessResult runExec(const std::string& command, std::vector<std::string> env = {}) {
        ProcessOptions options;
        options.env = std::move(env);
        options.env.push_back("KORVO_TEST_EXEC=" + command);
        options.workDir = dir;
        return runProcess({modulePath("exec_file")}, options);
    }

    std::string dir;
};

TEST_F(ExecFile, StartsAQuotedPathWithExactlyItsArgumentsAndTheProgramsEnvironment) {
    const ProcessResult r =
        runExec("  \"" + dir + "/record args\"  -x \"two words\" $(touch pwned) ; | & > out `id` 'q' say\\\"hi\\\" * ");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Error!: env=set by the program\n");
    // The started script may outlive the program that launched it, so the record is waited for,
    // not read at once. Blanks separate arguments, quotes group them and vanish, and \" becomes a
    // plain quote.
    EXPECT_EQ(lines(waitForFile(dir + "/args.txt")),
              (std::vector<std::string>{"-x", "two words", "$(touch", "pwned)", ";", "|", "&", ">", "out", "`id`",
                                        "'q'", "say\"hi\"", "*", "env set by the program"}));
    // Both names are relative and would appear in dir, had a shell performed the substitution or
    // the redirection.
    struct stat st;
    EXPECT_NE(::stat((dir + "/pwned").c_str(), &st), 0) << "a shell ran the parameters";
    EXPECT_NE(::stat((dir + "/out").c_str(), &st), 0) << "a shell ran the parameters";
}

TEST_F(ExecFile, FindsProgramsAlongPathAndHandsOtherFilesToTheDesktop) {
    // Stand-ins on PATH: a program, and an opener that records what it got.
    const std::string bin = dir + "/bin";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    writeScript(bin + "/korvo-tool", "printf '%s\\n' \"$@\" > \"" + dir + "/tool.txt\"\n");
    writeScript(bin + "/xdg-open", "printf '%s\\n' \"$@\" > \"" + dir + "/opened.txt\"\n");
    // Written without the execute permission that writeScript adds, so this file cannot be started
    // as a program.
    std::ofstream(dir + "/notes.txt") << "not a program\n";
    const std::string path = "PATH=" + bin + ":/usr/bin:/bin";

    EXPECT_EQ(runExec("korvo-tool a b", {path}).exitCode, 0);
    EXPECT_EQ(waitForFile(dir + "/tool.txt"), "a\nb\n");
    EXPECT_EQ(runExec("notes.txt ignored", {path}).exitCode, 0);
    // The opener receives the file name alone; the parameter after it is dropped.
    EXPECT_EQ(waitForFile(dir + "/opened.txt"), "notes.txt\n");
}

}  // namespace
