// User libraries bound at start-up through "_krLoadLibs": found by name, by
// ".dll" read as ".so" and under $korvopath/userlibs/; unbound functions fail
// when the program calls them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/in_process_module.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Every copy has the same contents, so the tests differ only in the file name and folder a library
// is found under. Missing parent folders, such as userlibs, are made first.
void copyLibrary(const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(KORVO_TEST_USERLIB, to, fs::copy_options::overwrite_existing);
}

// Looks through the memory map of the test process itself, so it can tell something only about
// modules run in process, not about those started with runProcess.
bool libraryMapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

TEST(UserLibraries, BoundByEveryLookupRuleAndCalled) {
    const fs::path work = makeTempDir();
    const fs::path home = makeTempDir();
    copyLibrary(work / "kt_plain.so");
    copyLibrary(work / "KT_Dll.so");
    copyLibrary(home / "userlibs" / "kt_home.so");

    ProcessOptions options;
    options.workDir = work;
    options.env = {"korvopath=" + home.string()};
    ProcessResult r = runProcess({modulePath("userlibs_calls")}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Error!: add=42 greet=hello, korvo nothing=[] sum3=6 half=2.5 length=7"), std::string::npos)
        << r.err;

    // Without the home folder the third library is not found.
    options.env = {"korvopath="};
    // The working folder is unchanged, so kt_plain.so and KT_Dll.so are still in place and only
    // kt_home.so is out of reach.
    r = runProcess({modulePath("userlibs_calls")}, options);
    EXPECT_NE(r.err.find("Error!: User lib not found"), std::string::npos) << r.err;
}

// The modules here run inside the test process, so korvopath is set in its own environment instead
// of being passed through ProcessOptions.
class UnboundFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = makeTempDir();
        copyLibrary(home_ / "userlibs" / "kt_plain.so");
        setenv("korvopath", home_.c_str(), 1);
    }
    void TearDown() override { unsetenv("korvopath"); }
    fs::path home_;
};

// The logged add=3 shows that a bound function had already worked when the error came: a missing
// function or library does not stop the module from starting. Each run gets a fresh debugger, so
// logs and errors do not mix.
TEST_F(UnboundFunctions, FailOnlyWhenCalled) {
    RecordingDebugger function;
    in_process::run("userlibs_unbound", "callMissingFunction", function);
    EXPECT_EQ(function.log, (Log{"add=3"}));
    EXPECT_EQ(in_process::errors(function), (Log{"User lib function not found"}));

    RecordingDebugger library;
    in_process::run("userlibs_unbound", "callMissingLibrary", library);
    EXPECT_EQ(library.log, (Log{"add=3"}));
    EXPECT_EQ(in_process::errors(library), (Log{"User lib not found"}));

    // The end of each run unloaded the library.
    EXPECT_FALSE(libraryMapped("kt_plain.so"));

    // A table with no entries is not an error: the module still runs and logs its line.
    RecordingDebugger empty;
    in_process::run("userlibs_unbound", "emptyTable", empty);
    EXPECT_EQ(empty.log, (Log{"empty table loaded"}));
    EXPECT_TRUE(in_process::errors(empty).empty());
}

}  // namespace
