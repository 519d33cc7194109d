// stamp refuses a file that is not a program module and an executable that is
// not a runtime, naming the file and what it expected.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/process_runner.h"

namespace {

std::string writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Stamp, RefusesWhatIsNotAModuleOrARuntime) {
    const std::string dir = makeTempDir();
    const std::string module = std::string(KORVO_MODULE_DIR) + "/empty.kbm";
    const std::string source = writeFile(dir + "/prog.c", "void __MAIN(void) {}\n");
    ASSERT_EQ(runProcess({"/usr/bin/gcc", "-m32", "-c", "-o", dir + "/prog.o", source}).exitCode, 0);
    const std::string good = readFile(module);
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
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_TRUE(readFile(dir + "/out").empty());
    }
}

TEST(Stamp, StampsAModuleIntoEitherRuntime) {
    const std::string dir = makeTempDir();
    for (const char* runtime : {"main", "launcher"}) {
        SCOPED_TRACE(runtime);
        const std::string out = dir + "/" + runtime;
        ProcessResult r =
            runProcess({binPath("stamp"), binPath(runtime), std::string(KORVO_MODULE_DIR) + "/empty.kbm", "-o", out});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(runProcess({out}).exitCode, 0);
    }
}

}  // namespace
