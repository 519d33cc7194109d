// The test runner hands a program the environment the test gives, whatever
// the machine's environment holds.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>

#include "tests/support/process_runner.h"

namespace {

// env prints the environment it was started with, so its output shows what runProcess handed over.
// Its full path keeps the call independent of the PATH under test.
std::vector<std::string> environmentOf(const ProcessOptions& options) {
    const ProcessResult r = runProcess({"/usr/bin/env"}, options);
    std::istringstream in(r.out);
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);) entries.push_back(line);
    return entries;
}

// Collects each match, so a variable handed over twice fails the comparisons. The added "=" keeps
// LANG from matching an entry such as LANGUAGE=en.
std::vector<std::string> entriesNamed(const std::vector<std::string>& entries, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& e : entries)
        if (e.rfind(name + "=", 0) == 0) found.push_back(e);
    return found;
}

TEST(ProcessRunner, TheTestsVariablesReplaceTheMachines) {
    // What a machine may hold.
    setenv("PATH", "/usr/bin:/bin:/opt/other/bin", 1);
    // The values set here differ from those expected below, so one that leaks through cannot pass
    // unnoticed.
    setenv("DISPLAY", ":97", 1);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    setenv("KORVO_MESSAGE_BOX_ANSWERS", "cancel", 1);
    ProcessOptions options;
    options.env = {"PATH=/given", "HOME=/given-home"};
    const std::vector<std::string> given = environmentOf(options);
    EXPECT_EQ(entriesNamed(given, "PATH"), std::vector<std::string>{"PATH=/given"});
    EXPECT_EQ(entriesNamed(given, "HOME"), std::vector<std::string>{"HOME=/given-home"});
    EXPECT_EQ(entriesNamed(given, "DISPLAY"), std::vector<std::string>{});
    EXPECT_EQ(entriesNamed(given, "LC_ALL"), std::vector<std::string>{});
    // LANG and the message box answers are not in options.env: these are values that runProcess
    // supplies itself.
    EXPECT_EQ(entriesNamed(given, "LANG"), std::vector<std::string>{"LANG=C.UTF-8"});
    EXPECT_EQ(entriesNamed(given, "KORVO_MESSAGE_BOX_ANSWERS"),
              std::vector<std::string>{"KORVO_MESSAGE_BOX_ANSWERS=default"});

    // A bare name leaves the variable out.
    options.env = {"DISPLAY=:5", "KORVO_MESSAGE_BOX_ANSWERS", "HOME"};
    const std::vector<std::string> chosen = environmentOf(options);
    EXPECT_EQ(entriesNamed(chosen, "DISPLAY"), std::vector<std::string>{"DISPLAY=:5"});
    // The bare name removes even the supplied default, and wholly: an entry with an empty value
    // would still be found here.
    EXPECT_EQ(entriesNamed(chosen, "KORVO_MESSAGE_BOX_ANSWERS"), std::vector<std::string>{});
    EXPECT_EQ(entriesNamed(chosen, "HOME"), std::vector<std::string>{});
}

}  // namespace
