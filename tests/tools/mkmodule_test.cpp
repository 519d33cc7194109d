// mkmodule refuses objects it cannot convert with a clear message.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/process_runner.h"

namespace {

std::string compile(const std::string& dir, const std::string& source, const std::vector<std::string>& flags) {
    std::ofstream(dir + "/t.c") << source;
    std::vector<std::string> argv = {"/usr/bin/gcc", "-c", "-o", dir + "/t.o", dir + "/t.c"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    ProcessResult r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return dir + "/t.o";
}

TEST(MkModule, RefusesWhatItCannotConvert) {
    const std::string program = "int v; int f(void) { return v; } void __MAIN(void) { f(); }\n";
    struct Case {
        std::string source;
        std::vector<std::string> flags;
        std::string message;
    } cases[] = {
        {program, {"-m64"}, "not a 32-bit ELF object (wrong class)"},
        {program, {"-mx32"}, "not an i386 object (wrong machine)"},
        {program, {"-m32", "-fpic"}, "unsupported relocation type"},
        {"void other(void) {}\n", {"-m32"}, "defines no global __MAIN"},
    };
    for (const Case& c : cases) {
        const std::string dir = makeTempDir();
        const std::string obj = compile(dir, c.source, c.flags);
        ProcessResult r = runProcess({binPath("mkmodule"), obj, "-o", dir + "/t.kbm"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
