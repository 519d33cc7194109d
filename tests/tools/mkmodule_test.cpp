// mkmodule refuses objects it cannot convert with a clear message, and warns
// of names that no runtime provides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/process_runner.h"

namespace {

// Compiles the source to t.o in dir. A failed compilation is recorded by EXPECT, which does not
// end the test, so the path is returned even then and the caller goes on to run mkmodule on it.
std::string compile(const std::string& dir, const std::string& source, const std::vector<std::string>& flags) {
    std::ofstream(dir + "/t.c") << source;
    std::vector<std::string> argv = {"/usr/bin/gcc", "-c", "-o", dir + "/t.o", dir + "/t.c"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    ProcessResult r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return dir + "/t.o";
}

// The rows fail at different checks. -m64 gives an object of the 64-bit ELF class; -mx32 gives one
// of the 32-bit class for the x86-64 machine, so it gets past the class check and is refused for
// its machine. The last row is a plain 32-bit object that lacks only the entry function.
TEST(MkModule, RefusesWhatItCannotConvert) {
    // The program reads a global variable and calls a function, so that position-independent code
    // for it needs relocations that plain code does not have.
    const std::string program = "int v; int f(void) { return v; } void __MAIN(void) { f(); }\n";
    struct Case {
        std::string source;
        std::vector<std::string> flags;
        std::string message;
    } cases[] = {
        {program, {"-m64"}, "not a 32-bit ELF object (wrong class)"},
        {program, {"-mx32"}, "not an i386 object (wrong machine)"},
        {program, {"-m32", "-fpic"}, "position-independent code (relocation type 10 in section .text): "
                                     "compile with -fno-pic -fno-pie"},
        {program, {"-m32", "-fpie"}, "compile with -fno-pic -fno-pie"},
        {"void other(void) {}\n", {"-m32"}, "defines no global __MAIN"},
    };
    for (const Case& c : cases) {
        // A folder for each case keeps the object of one row from being taken for that of the
        // next.
        const std::string dir = makeTempDir();
        const std::string obj = compile(dir, c.source, c.flags);
        ProcessResult r = runProcess({binPath("mkmodule"), obj, "-o", dir + "/t.kbm"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(MkModule, WarnsOfNamesNoRuntimeProvides) {
    // -ffreestanding and -fno-builtin keep gcc from expanding memcpy in place, so the call in the
    // last row stays in the object as an undefined name.
    const std::vector<std::string> moduleFlags = {"-m32", "-O1", "-fno-pic", "-fno-pie", "-ffreestanding",
                                                  "-fno-builtin", "-fno-asynchronous-unwind-tables"};
    const std::string commands = "void __attribute__((stdcall)) _fend(void);\n"
                                 "void* __attribute__((stdcall)) __krStrLoad(const char*);\n";
    // The first row is the control: it calls two names that must pass without a warning. In the
    // second, -fstack-protector-all makes gcc itself add the call to __stack_chk_fail, which the
    // source does not mention. The other two call the unknown name directly.
    struct Case {
        std::string source;
        std::vector<std::string> flags;
        std::string warning;  // empty: none
    } cases[] = {
        {commands + "void __MAIN(void) { __krStrLoad(\"x\"); _fend(); }\n", {"-fno-stack-protector"}, ""},
        {commands + "void keep(char*); void __MAIN(void) { char b[64]; keep(b); }\n"
                    "void keep(char* b) { b[0] = 1; }\n",
         {"-fstack-protector-all"},
         "warning: no runtime provides __stack_chk_fail (the stack protector's check: compile with "
         "-fno-stack-protector)"},
        {"void __attribute__((stdcall)) _fgrpahics(int, int, int, int);\n"
         "void __MAIN(void) { _fgrpahics(640, 480, 0, 2); }\n",
         {"-fno-stack-protector"}, "warning: no runtime provides _fgrpahics (not a command of either runtime"},
        {"void* memcpy(void*, const void*, unsigned);\n"
         "char a[9], b[9]; void __MAIN(void) { memcpy(a, b, 9); }\n",
         {"-fno-stack-protector"}, "warning: no runtime provides memcpy (a function of the C library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string dir = makeTempDir();
        std::vector<std::string> flags = moduleFlags;
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        const std::string obj = compile(dir, c.source, flags);
        ProcessResult r = runProcess({binPath("mkmodule"), obj, "-o", dir + "/t.kbm"});
        // An unknown name is only warned of: mkmodule must still succeed and write a module that
        // is not empty.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(readFile(dir + "/t.kbm").empty());
        // Where no warning is expected stderr must be empty; otherwise it is enough that the
        // expected text occurs in it.
        if (c.warning.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
}

// Asked for help, wherever among its arguments, mkmodule says how it is used
// and how its module becomes a program, on standard output, writes nothing
// and succeeds; arguments it cannot use still get the usage line on stderr.
TEST(MkModule, AnswersHelp) {
    // No row has a t.o to work on, so the row with complete arguments and --help succeeds only if
    // help does not depend on the object.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool help;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"t.o", "-o", "t.kbm", "--help"}, 0, true},
        {{}, 2, false},
        {{"t.o"}, 2, false},
    };
    const std::string usage = "usage: mkmodule OBJECT -o MODULE\n";
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const std::string dir = makeTempDir();
        std::vector<std::string> argv = {binPath("mkmodule")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ProcessOptions options;
        // The rows name their files without a folder, so a module written by mistake would land in
        // dir, where the last check looks.
        options.workDir = dir;
        const ProcessResult r = runProcess(argv, options);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.help) {
            // rfind from position 0 matches only at the very start: help begins with the usage
            // line and goes on, while the error case below must print that line alone.
            EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
            // The newlines in the pattern demand that the command stands on a line of its own,
            // indented by two spaces.
            EXPECT_NE(r.out.find("\n  build/bin/stamp build/bin/main MODULE -o PROGRAM\n"), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, usage);
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/t.kbm"));
    }
}

}  // namespace
