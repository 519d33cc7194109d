// stamp refuses a file that is not a program module, an executable that is
// not a runtime and a module that names what its runtime does not provide,
// naming the file and what it expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tests/support/process_runner.h"

namespace {

// The stream is a temporary that is destroyed at the end of the statement, so the bytes are
// flushed and the file closed before the path is returned. Callers can pass the result straight to
// another process.
std::string writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Each case pairs one unusable input with a usable one, so the message must come from the input
// under test. The last two cases put the bad file in the runtime position, the others in the
// module position.
TEST(Stamp, RefusesWhatIsNotAModuleOrARuntime) {
    const std::string dir = makeTempDir();
    const std::string module = std::string(KORVO_MODULE_DIR) + "/empty.kbm";
    // The source serves twice: compiled it is the ELF object case, and as plain text it stands in
    // for a module and for a runtime.
    const std::string source = writeFile(dir + "/prog.c", "void __MAIN(void) {}\n");
    ASSERT_EQ(runProcess({"/usr/bin/gcc", "-m32", "-c", "-o", dir + "/prog.o", source}).exitCode, 0);
    const std::string good = readFile(module);
    // The cut and lengthened modules are derived from these bytes, so an empty read has to stop
    // the test here. The "4 bytes" expected for long.kbm is the length of "tail".
    ASSERT_FALSE(good.empty());
    struct Case {
        std::string runtime, module, expected;
    } cases[] = {
        {binPath("main"), dir + "/prog.o", "prog.o is an ELF file, not a program module; mkmodule makes"},
        {binPath("main"), source, "prog.c is not a program module (a code size of"},
        {binPath("main"), "/bin/ls", "/bin/ls is an ELF file, not a program module"},
        {binPath("main"), writeFile(dir + "/cut.kbm", good.substr(0, good.size() - 3)),
         "cut.kbm is not a program module ("},
        {binPath("main"), writeFile(dir + "/long.kbm", good + "tail"),
         "long.kbm is not a program module (4 bytes after its tables)"},
        {binPath("main"), writeFile(dir + "/none.kbm", ""), "none.kbm is not a program module (too short"},
        {"/bin/true", module, "/bin/true is not a Korvo Basic runtime executable"},
        {source, module, "prog.c is not a Korvo Basic runtime executable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ProcessResult r = runProcess({binPath("stamp"), c.runtime, c.module, "-o", dir + "/out"});
        EXPECT_EQ(r.exitCode, 1);
        // The expected text is searched for anywhere in the error output, so the directory in
        // front of the file name does not matter.
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // The cases share this output path, so a file left by one case would make the later ones
        // fail as well.
        EXPECT_TRUE(readFile(dir + "/out").empty());
    }
}

// Asked for help, stamp says how it is used and what its option does, and
// succeeds.
TEST(Stamp, AnswersHelp) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ProcessResult r = runProcess({binPath("stamp"), help});
        EXPECT_EQ(r.exitCode, 0);
        // Searching backwards from position 0 can match only at the very start, so nothing may be
        // printed before the usage line.
        EXPECT_EQ(r.out.rfind("usage: stamp RUNTIME MODULE -o OUT [--allow-missing-names]\n", 0), 0u) << r.out;
        // The newline and the spaces around the option pin it to a line of its own; the bracketed
        // mention in the usage line does not match.
        EXPECT_NE(r.out.find("\n  --allow-missing-names  "), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(Stamp, StampsAModuleIntoEitherRuntime) {
    const std::string dir = makeTempDir();
    for (const char* runtime : {"main", "launcher"}) {
        SCOPED_TRACE(runtime);
        // Each output is named after its runtime, so the second pass cannot succeed by running the
        // first one's file.
        const std::string out = dir + "/" + runtime;
        ProcessResult r =
            runProcess({binPath("stamp"), binPath(runtime), std::string(KORVO_MODULE_DIR) + "/empty.kbm", "-o", out});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(runProcess({out}).exitCode, 0);
    }
}

// A program of one runtime stamped into the other: each name the runtime
// does not provide is named, with the runtime that does, and nothing is
// written; a program that needs only what its runtime provides is stamped.
TEST(Stamp, RefusesAModuleThatNamesWhatItsRuntimeDoesNotProvide) {
    const std::string dir = makeTempDir();
    struct Case {
        const char* runtime;
        std::vector<std::string> calls;
        // Listed in the order the messages must appear, which is not the order of the calls:
        // _frenderworld is called before _fcreatecamera but reported after it.
        std::vector<std::string> refused;  // empty: stamped
    } cases[] = {
        {"main", {"_fcreatewindow", "_fmillisecs"},
         {"needs _fcreatewindow, which Main does not provide (provided by Launcher, whose programs are stamped "
          "into build/bin/launcher)"}},
        {"launcher", {"_frenderworld", "_fcreatecamera", "_fcls"},
         {"needs _fcreatecamera, which Launcher does not provide (provided by Main",
          "needs _frenderworld, which Launcher does not provide (provided by Main"}},
        {"main", {"_fgrpahics"}, {"needs _fgrpahics, which Main does not provide (not a command of either runtime"}},
        {"main", {"_fmillisecs", "_fcls"}, {}},
        {"launcher", {"_fcreatewindow", "_fmillisecs"}, {}},
    };
    for (const Case& c : cases) {
        std::string source, body;
        // For _fmillisecs and _fcls this builds two prototypes and the body "_fmillisecs();
        // _fcls(); ". The prototypes need not match the real commands, because the stamped program
        // is never run here and only the names count.
        for (const std::string& name : c.calls) {
            source += "void " + name + "(void);\n";
            body += name + "(); ";
        }
        SCOPED_TRACE(std::string(c.runtime) + ": " + body);
        const std::string out = dir + "/out";
        // Cases share one output path. Without the removal, the second accepted case could pass on
        // the file written by the first.
        std::remove(out.c_str());
        writeFile(dir + "/prog.c", source + "void __MAIN(void) { " + body + "}\n");
        // The flags keep the compiler from adding undefined names of its own, such as the global
        // offset table or the stack protector's failure function, which would be taken for names
        // the program needs.
        ASSERT_EQ(runProcess({"/usr/bin/gcc", "-m32", "-c", "-O1", "-fno-pic", "-fno-pie", "-ffreestanding",
                              "-fno-stack-protector", "-o", dir + "/prog.o", dir + "/prog.c"})
                      .exitCode,
                  0);
        // This must be an ASSERT: after a failed conversion, the prog.kbm of the previous case
        // would still be there to be stamped.
        ASSERT_EQ(runProcess({binPath("mkmodule"), dir + "/prog.o", "-o", dir + "/prog.kbm"}).exitCode, 0);
        ProcessResult r = runProcess({binPath("stamp"), binPath(c.runtime), dir + "/prog.kbm", "-o", out});
        if (c.refused.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_FALSE(readFile(out).empty());
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        // The search resumes where the last message was found, which is what checks the order.
        // After one miss the position is npos, so the messages that follow miss too.
        size_t at = 0;
        for (const std::string& line : c.refused) {
            at = r.err.find(line, at);
            EXPECT_NE(at, std::string::npos) << "in order: " << line << "\n" << r.err;
        }
        // One line for each refused name and one more. For the Launcher case that is 2 + 1 = 3, so
        // a complaint about _fcls, which Launcher does provide, would show up as a fourth.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(c.refused.size()) + 1) << r.err;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
        EXPECT_TRUE(readFile(out).empty()) << "nothing written";
    }
}

}  // namespace
