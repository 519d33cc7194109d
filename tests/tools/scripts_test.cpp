// The scripts a new user runs first. scripts/setup on a machine that lacks
// its packages, run against stand-ins first on PATH, so that nothing on this
// machine changes: `id` says the user is not root, so everything that changes
// the machine goes through the `sudo` stand-in, which hands dpkg and apt-get
// to their stand-ins and only records the rest; i386-exec is a stand-in
// beside the script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/process_runner.h"

namespace {

void writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Scripts : public testing::Test {
protected:
    // `installed`: the lines dpkg-query prints for the packages it knows (it
    // exits 1 whenever it knows one of those it is asked about not at all);
    // apt-get exits `aptStatus` when asked to do `aptFailing`.
    ProcessResult run(const std::string& installed, const std::string& aptFailing = "", int aptStatus = 0,
                      const std::vector<std::string>& args = {}) {
        const std::string bin = dir + "/bin", scripts = dir + "/scripts", log = dir + "/calls.txt";
        ::mkdir(bin.c_str(), 0755);
        ::mkdir(scripts.c_str(), 0755);
        const std::string record = "echo \"$(basename \"$0\") $*\" >> '" + log + "'\n";
        writeScript(bin + "/dpkg-query", "printf '%s\\n' \"$@\" > '" + dir + "/asked.txt'\nprintf '" + installed +
                                              "'\necho 'dpkg-query: no packages found matching x' >&2\nexit 1\n");
        writeScript(bin + "/dpkg",
                    "case \"$1\" in\n"
                    "  --print-architecture) echo amd64 ;;\n"
                    "  --print-foreign-architectures) ;;\n"
                    "  *) " + record + " ;;\n"
                    "esac\n");
        writeScript(bin + "/apt-get", record + "echo \"Get:1 stand-in $*\"\ncase \" $* \" in *' " + (aptFailing.empty() ? "-" : aptFailing) +
                                          " '*) exit " + std::to_string(aptStatus) + " ;; esac\n");
        writeScript(bin + "/id", "echo 1000\n");
        writeScript(bin + "/sudo", record + "case \"$1\" in dpkg|apt-get) exec \"$@\" ;; esac\n");
        writeScript(bin + "/cmake", record);
        writeScript(scripts + "/i386-exec", record);
        for (const char* script : {"setup", "fuzz"})
            ::symlink((std::string(KORVO_SOURCE_DIR) + "/scripts/" + script).c_str(), (scripts + "/" + script).c_str());
        ProcessOptions options;
        options.env = {"PATH=" + bin + ":/usr/bin:/bin"};
        options.workDir = dir;
        std::vector<std::string> argv = {scripts + "/" + script};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, options);
    }
    // The packages dpkg-query was asked about: its arguments but the options.
    std::vector<std::string> asked() {
        std::vector<std::string> out;
        for (const std::string& argument : lines(readFile(dir + "/asked.txt")))
            if (!argument.empty() && argument[0] != '-') out.push_back(argument);
        return out;
    }
    // The calls the stand-ins recorded, in order, one line each.
    std::vector<std::string> calls() { return lines(readFile(dir + "/calls.txt")); }
    // The packages of the `apt-get install` call, empty when there was none.
    std::set<std::string> installedByApt() {
        for (const std::string& call : calls()) {
            const std::vector<std::string> w = words(call);
            if (w[0] != "apt-get" || std::find(w.begin(), w.end(), "install") == w.end()) continue;
            std::set<std::string> packages;
            for (size_t i = std::find(w.begin(), w.end(), "install") - w.begin() + 1; i < w.size(); ++i)
                if (w[i][0] != '-') packages.insert(w[i]);
            return packages;
        }
        return {};
    }
    std::string dir = makeTempDir();
    std::string script = "setup";
};

TEST_F(Scripts, SetupInstallsEveryMissingPackageAndAddsI386) {
    // dpkg-query knows none of the packages, then two of them.
    for (const std::string installed : {"", "cmake:amd64 install ok installed\\nlibsdl2-dev:i386 install ok installed\\n"}) {
        dir = makeTempDir();
        const ProcessResult r = run(installed);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> queried = asked();
        std::set<std::string> missing(queried.begin(), queried.end());
        ASSERT_GT(missing.size(), 20u);
        if (!installed.empty()) {
            missing.erase("cmake");
            missing.erase("libsdl2-dev:i386");
        }
        EXPECT_EQ(installedByApt(), missing);
        // The architecture comes first, then the package lists, then the packages.
        std::vector<std::string> order;
        for (const std::string& call : calls()) {
            if (call.rfind("sudo ", 0) == 0) continue;
            if (call == "dpkg --add-architecture i386") order.push_back("add i386");
            if (call.find("apt-get") == 0 && call.find(" update") != std::string::npos) order.push_back("update");
            if (call.find("apt-get") == 0 && call.find(" install ") != std::string::npos) order.push_back("install");
        }
        EXPECT_EQ(order, (std::vector<std::string>{"add i386", "update", "install"})) << readFile(dir + "/calls.txt");
        const std::vector<std::string> all = calls();
        EXPECT_NE(std::find(all.begin(), all.end(), "i386-exec sudo"), all.end())
            << "the set-up did not carry on after the packages";
    }
}

TEST_F(Scripts, SetupSaysWhichStepFailed) {
    struct Case {
        const char* aptFailing;
        const char* step;
    } cases[] = {{"update", "updating the package lists (apt-get update)"},
                 {"install", "installing packages (apt-get install "}};
    for (const Case& c : cases) {
        dir = makeTempDir();
        const ProcessResult r = run("", c.aptFailing, 100);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find(std::string("scripts/setup: failed while ") + c.step), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("exit status 100"), std::string::npos) << r.err;
    }
}

// The package manager's own lines reach the user: the first set-up on a new
// machine takes many minutes and must not look stuck.
TEST_F(Scripts, SetupShowsThePackageManagersProgress) {
    const ProcessResult r = run("");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* call : {"Get:1 stand-in -o DPkg::Lock::Timeout=900 update", "Get:1 stand-in -o DPkg::Lock::Timeout=900 install"})
        EXPECT_NE(r.out.find(call), std::string::npos) << r.out;
}

namespace fs = std::filesystem;

// The executable scripts of scripts/.
std::vector<std::string> projectScripts() {
    std::vector<std::string> scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(std::string(KORVO_SOURCE_DIR) + "/scripts"))
        if (e.is_regular_file() && ::access(e.path().c_str(), X_OK) == 0) scripts.push_back(e.path().filename());
    return scripts;
}

// A tree of its own holding the project's scripts, run over stand-ins of the
// tools they call, which only record their calls.
class ScriptTree {
public:
    ScriptTree() {
        fs::create_directories(bin_);
        fs::create_directories(dir_ + "/scripts");
        for (const std::string& script : projectScripts())
            fs::create_symlink(std::string(KORVO_SOURCE_DIR) + "/scripts/" + script, dir_ + "/scripts/" + script);
        for (const char* tool : {"sudo", "apt-get", "dpkg", "dpkg-query", "cmake", "ninja", "gcc", "install",
                                 "mount", "tee", "Xvfb", "xdpyinfo"})
            writeScript(bin_ + "/" + tool, "echo \"$(basename \"$0\") $*\" >> '" + log_ + "'\n");
    }
    ~ScriptTree() { fs::remove_all(dir_); }
    ScriptTree(const ScriptTree&) = delete;
    ScriptTree& operator=(const ScriptTree&) = delete;

    ProcessResult run(const std::string& script, const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {dir_ + "/scripts/" + script};
        argv.insert(argv.end(), args.begin(), args.end());
        ProcessOptions options;
        options.env = {"PATH=" + bin_ + ":/usr/bin:/bin", "KORVO_TEST_DISPLAY=:0"};
        options.workDir = dir_;
        return runProcess(argv, options);
    }
    // Puts a stand-in that only records its call in place of one of the
    // project's scripts.
    void standIn(const std::string& script) const {
        fs::remove(dir_ + "/scripts/" + script);
        writeScript(dir_ + "/scripts/" + script, "echo \"$(basename \"$0\") $*\" >> '" + log_ + "'\n");
    }
    // What the stand-ins were asked to do, one line each.
    std::string calls() const { return readFile(log_); }

private:
    std::string dir_ = makeTempDir(), bin_ = dir_ + "/bin", log_ = dir_ + "/calls.txt";
};

// Every script answers --help with its usage and refuses an option it does
// not know, before it installs, builds or runs anything.
TEST(ScriptOptions, EveryScriptAnswersHelpAndRefusesWhatItDoesNotKnow) {
    const std::vector<std::string> scripts = projectScripts();
    ASSERT_NE(std::find(scripts.begin(), scripts.end(), "setup"), scripts.end());
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;  // what each starts with, "NAME" standing for the script's name
    } cases[] = {
        {{"--help"}, 0, "usage: scripts/NAME", ""},
        {{"--no-such-option"}, 2, "", "scripts/NAME: unknown option --no-such-option"},
    };
    for (const std::string& name : scripts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " " + c.args[0]);
            const ScriptTree tree;
            const ProcessResult r = tree.run(name, c.args);
            auto named = [&](std::string text) {
                if (const size_t at = text.find("NAME"); at != std::string::npos) text.replace(at, 4, name);
                return text;
            };
            EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
            EXPECT_EQ(r.out.rfind(named(c.out), 0), 0u) << r.out;
            EXPECT_EQ(r.err.rfind(named(c.err), 0), 0u) << r.err;
            if (c.err.empty()) {
                EXPECT_EQ(r.err, "");
            }
            if (c.out.empty()) {
                EXPECT_EQ(r.out, "");
            }
            EXPECT_EQ(tree.calls(), "") << "ran nothing";
        }
    }
}

// An option of ctest's that takes a value, given last without it: ctest
// would run every test. It is refused before anything is installed or built.
TEST(ScriptOptions, TestRefusesAFilterWithoutItsValue) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-R"}, {"-E", "Demo", "-R"}}) {
        SCOPED_TRACE(args.back());
        const ScriptTree tree;
        // Were the option let through, only stand-ins would run.
        tree.standIn("setup");
        tree.standIn("build");
        const ProcessResult r = tree.run("test", args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "scripts/test: option -R needs a value (see --help)\n");
        EXPECT_EQ(tree.calls(), "") << "ran nothing";
    }
}

// The fuzz driver is built in the build folder that scripts/build sets up:
// before that the user is told to run it.
TEST(ScriptOptions, FuzzBeforeABuildSaysHowToBuild) {
    const ScriptTree tree;
    const ProcessResult r = tree.run("fuzz", {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "scripts/fuzz: build/ is not set up yet: run scripts/build (or scripts/test) first\n");
    EXPECT_EQ(tree.calls(), "") << "ran nothing";
}

// A folder that is not a repository is refused, not answered "no pairs".
TEST(ScriptOptions, IncludePairsRefusesAFolderThatIsNotARepository) {
    const std::string dir = makeTempDir();
    for (const std::string& folder : {dir + "/missing", dir}) {
        const ProcessResult r = runProcess({std::string(KORVO_SOURCE_DIR) + "/scripts/include-pairs", folder});
        EXPECT_EQ(r.exitCode, 2) << folder;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("scripts/include-pairs: " + folder + " "), std::string::npos) << r.err;
    }
}

}  // namespace
