// scripts/demo's arguments, run over stand-ins: a copy of the script in a
// tree whose set-up does nothing, whose build records what it is asked for
// and whose demo programs print the arguments they get.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

void writeScript(const std::string& path, const std::string& text) {
    std::ofstream(path) << "#!/bin/sh\n" << text;
    chmod(path.c_str(), 0755);
}

// A tree for the script; answers its root.
std::string standInTree() {
    const std::string root = makeTempDir();
    fs::create_directories(root + "/scripts");
    fs::create_directories(root + "/build/modules");
    fs::copy_file(std::string(KORVO_SOURCE_DIR) + "/scripts/demo", root + "/scripts/demo");
    writeScript(root + "/scripts/setup", "exit 0\n");
    writeScript(root + "/scripts/build", "echo \"$@\" >>\"$(dirname \"$0\")/../built\"\n");
    // As the demos do without a display: a frame that cannot be written is a
    // runtime error, on stderr with exit code 0; a display that cannot be
    // opened is said on stderr too, and the run goes on.
    for (const char* demo : {"demo2d", "demo3d"})
        writeScript(root + "/build/modules/" + demo,
                    "case \"$1\" in\n"
                    "  */missing/*) echo \"Error!: Cannot write $1: the folder ${1%/*} does not exist\" >&2; exit 0 ;;\n"
                    "  */unopened/*) echo 'The display :9 cannot be opened: running without a display' >&2 ;;\n"
                    "esac\n"
                    "echo " + std::string(demo) + " \"$@\"\n");
    return root;
}

TEST(DemoScript, RunsTheDemoNamedAndRefusesOthers) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;  // with ROOT and HERE for the tree and the current folder
        std::string error;
    } cases[] = {
        {{}, 0, "demo2d ROOT/build/demo2d.bmp\n", ""},
        {{"3d"}, 0, "demo3d ROOT/build/demo3d.bmp\n", ""},
        {{"frame.bmp"}, 0, "demo2d HERE/frame.bmp\n", ""},
        {{"3d", "/tmp/frame.BMP"}, 0, "demo3d /tmp/frame.BMP\n", ""},
        {{"4d"}, 2, "", "unknown demo 4d: the demos are 2d and 3d"},
        {{"2d", "frame"}, 2, "", "the FILE frame does not end in .bmp"},
        {{"3d", "a.bmp", "b.bmp"}, 2, "", "too many arguments"},
        {{"--fast"}, 2, "", "unknown option --fast"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const std::string root = standInTree(), here = makeTempDir();
        std::vector<std::string> argv = {root + "/scripts/demo"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ProcessOptions options;
        options.workDir = here;
        const ProcessResult r = runProcess(argv, options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        std::string out = c.out;
        for (auto [name, value] : {std::pair{std::string("ROOT"), root}, std::pair{std::string("HERE"), here}})
            if (const size_t at = out.find(name); at != std::string::npos) out.replace(at, name.size(), value);
        EXPECT_EQ(r.out, out);
        if (c.error.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            EXPECT_TRUE(fs::is_empty(here)) << "nothing is written where it was started";
            EXPECT_FALSE(fs::exists(root + "/built")) << "nothing is built";
        }
        fs::remove_all(root);
        fs::remove_all(here);
    }
}

// The demo's runtime error ends it with exit code 0: the script ends with a
// failure when the error says the frame was not written, and passes the
// demo's other words on stderr through.
TEST(DemoScript, FailsWhenTheFrameWasNotWritten) {
    struct Case {
        std::string file;
        int exitCode;
        std::string out, error;  // HERE for the current folder
    } cases[] = {
        {"missing/frame.bmp", 1, "",
         "Error!: Cannot write HERE/missing/frame.bmp: the folder HERE/missing does not exist\n"
         "scripts/demo: the demo ended on the error above; no frame was written to HERE/missing/frame.bmp\n"},
        {"unopened/frame.bmp", 0, "demo2d HERE/unopened/frame.bmp\n",
         "The display :9 cannot be opened: running without a display\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string root = standInTree(), here = makeTempDir();
        ProcessOptions options;
        options.workDir = here;
        const ProcessResult r = runProcess({root + "/scripts/demo", c.file}, options);
        auto placed = [&](std::string text) {
            for (size_t at; (at = text.find("HERE")) != std::string::npos;) text.replace(at, 4, here);
            return text;
        };
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, placed(c.out));
        EXPECT_EQ(r.err, placed(c.error));
        fs::remove_all(root);
        fs::remove_all(here);
    }
}

// The launcher example needs a display: the script says which is missing
// before it installs or builds anything.
TEST(DemoScript, LauncherWithoutADisplaySaysWhy) {
    struct Case {
        std::vector<std::string> env;
        std::string error;
    } cases[] = {
        {{}, "scripts/demo --launcher: the launcher example needs a display (DISPLAY is not set)\n"},
        {{"DISPLAY="}, "scripts/demo --launcher: the launcher example needs a display (DISPLAY is empty)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string root = standInTree();
        ProcessOptions options;
        options.env = c.env;
        options.workDir = root;
        const ProcessResult r = runProcess({root + "/scripts/demo", "--launcher"}, options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.error);
        EXPECT_FALSE(fs::exists(root + "/built")) << "nothing is built";
        fs::remove_all(root);
    }
}

}  // namespace
