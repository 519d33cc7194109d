// The module registry: start and stop order, requirements, failures and
// config selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/object/krobject.h"
#include "tests/launcher/launcher_support.h"

namespace {

// Shared log of the module tests, in call order; a test clears it just before the steps whose
// order it checks.
std::vector<std::string> events;

class RecordingModule : public KRModule {
public:
    RecordingModule(const char* name, const char* subsystem, const char* config, bool ok = true,
                    const char* required = nullptr)
        : ok_(ok), required_(required) {
        init(name, subsystem, config);
    }
    // Logs before it asks for the required module, so the user's line precedes the base's even
    // though the base finishes starting inside this call.
    bool startup() override {
        events.push_back(std::string("start ") + name);
        if (required_) requireModule(required_);
        return ok_;
    }
    void shutdown() override { events.push_back(std::string("stop ") + name); }

private:
    bool ok_;
    const char* required_;
};

// Its destructor writes to the same log, which places the freeing of a module's resources relative
// to that module's shutdown.
struct Tracked : KRObject {
    ~Tracked() override { events.push_back("tracked freed"); }
};

TEST(LauncherModules, RequiredModuleStartsFirstAndStopsLast) {
    RecordingModule base("TestBase", nullptr, nullptr);
    RecordingModule user("TestUser", nullptr, nullptr, true, "TestBase");
    events.clear();
    ASSERT_TRUE(user.start());
    EXPECT_EQ(events, (std::vector<std::string>{"start TestUser", "start TestBase"}));
    EXPECT_TRUE(user.start());  // already started: no second startup
    EXPECT_EQ(events.size(), 2u);

    user.addResource(new Tracked);
    events.clear();
    // The walk follows the registry's own order and skips modules other than these two. The user
    // must lead the base in the list, which holds only if a module moves to the head after its
    // startup returns: the base was started inside the user's startup and would otherwise be in
    // front.
    for (KRModule* m = firstModule(); m; m = m->next)
        if (m == &base || m == &user) m->stop();
    // Resources go before shutdown runs, so a module's shutdown can't count on objects it handed
    // to addResource.
    EXPECT_EQ(events, (std::vector<std::string>{"tracked freed", "stop TestUser", "stop TestBase"}));

    events.clear();
    base.stop();  // not started: no shutdown
    EXPECT_TRUE(events.empty());
}

TEST(LauncherModules, FailedStartupIsAnErrorAndNotRetried) {
    RecordingModule broken("TestBroken", nullptr, nullptr, false);
    events.clear();
    // The first start reaches startup, gets false and raises the error. The module then stays in
    // the failed state, so the second start answers false without calling startup, and the log
    // keeps a single entry.
    EXPECT_EQ(runtimeErrorOf([&] { broken.start(); }), "Error starting module 'TestBroken'");
    EXPECT_EQ(broken.state, KRModule::kFailed);
    EXPECT_FALSE(broken.start());
    EXPECT_EQ(events, (std::vector<std::string>{"start TestBroken"}));
}

TEST(LauncherModules, SubsystemsStartByTheSelectedConfig) {
    // A null config fits whichever config is selected, so this module starts along with the one
    // for B, while the one for A stays out.
    RecordingModule any("TestAnyGfx", "TestGfx", nullptr);
    RecordingModule a("TestGfxA", "TestGfx", "A");
    RecordingModule b("TestGfxB", "TestGfx", "B");
    selectConfig("TestGfx", "B");
    EXPECT_STREQ(selectedConfig("TestGfx"), "B");
    events.clear();
    EXPECT_TRUE(startSubsystem("TestGfx"));
    // Sorted because only the set of started modules matters here, not the order within the
    // subsystem.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"start TestAnyGfx", "start TestGfxB"}));
    any.stop();
    b.stop();

    // Selecting a config for an unknown subsystem is accepted quietly; the error comes when the
    // selection is read.
    selectConfig("NoSuchSubsystem", "A");
    EXPECT_EQ(runtimeErrorOf([] { selectedConfig("NoSuchSubsystem"); }), "Subsystem 'NoSuchSubsystem' not found");
    // This module makes the subsystem exist without a selection, which has to give a different
    // message from a subsystem that is not there at all.
    RecordingModule lone("TestLone", "TestUnselected", "X");
    EXPECT_EQ(runtimeErrorOf([] { selectedConfig("TestUnselected"); }),
              "No config selected for subsystem 'TestUnselected'");
    EXPECT_EQ(runtimeErrorOf([] { requireModule("NoSuchModule"); }), "Module 'NoSuchModule' not found");
}

}  // namespace

namespace {

std::vector<std::string> moduleNames() {
    std::vector<std::string> names;
    for (KRModule* m = firstModule(); m; m = m->next) names.push_back(m->name);
    return names;
}

TEST(LauncherModules, TableRegistersInOrderAndStartsMoveToTheHead) {
    registerModules();
    registerModules();  // once only
    // Newest first: the table's order reversed, so its first two entries
    // come last, and none twice.
    const std::vector<std::string> registered = moduleNames();
    // Guards the end() - 2 below, which would be invalid on a shorter list.
    ASSERT_GE(registered.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(registered.end() - 2, registered.end()),
              (std::vector<std::string>{"KRString", "KRUserLibs"}));
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()).size(), registered.size());
    // Drivers of a subsystem start with their subsystem, not here.
    std::vector<std::string> plain;
    // Taken before anything starts, because starting reorders the list.
    for (KRModule* m = firstModule(); m; m = m->next)
        if (!m->subsystem) plain.push_back(m->name);
    startPlainModules();
    // Each start moved its module to the head: the last started leads, and
    // stopping in list order stops it first. Modules that starting made
    // (filters a driver installs) are left out of the comparison.
    std::vector<std::string> started;
    for (const std::string& name : moduleNames())
        if (std::find(plain.begin(), plain.end(), name) != plain.end()) started.push_back(name);
    // With plain modules A, B, C from the head, starting them in that order puts each in front in
    // turn and leaves C, B, A.
    EXPECT_EQ(started, std::vector<std::string>(plain.rbegin(), plain.rend()));
    stopPlainModules();
    // Looks at the whole list, not just the plain modules, so a driver or filter left running by a
    // start would show up too.
    for (KRModule* m = firstModule(); m; m = m->next) EXPECT_EQ(m->state, KRModule::kStopped);
}

}  // namespace
