// Message boxes of a program, answered through the test switches: each box is
// a "caption: text" line on stderr and in the log file, and takes the next
// scripted answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/process_runner.h"

namespace {

TEST(LauncherRequesters, NotifyConfirmProceedAnswerPerScript) {
    char dir[] = "/tmp/korvo_requestersXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string log = std::string(dir) + "/boxes.log";
    ProcessOptions options;
    options.env = {"KORVO_MESSAGE_BOX_ANSWERS=ok,ok,cancel,yes,no,cancel", "KORVO_MESSAGE_BOX_LOG=" + log};
    ProcessResult r = runProcess({modulePath("launcher_requesters")}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("confirm1=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("confirm2=0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("proceed1=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("proceed2=0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("proceed3=-1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("red=255\ncolor=0\ngreen=255\nblue=255\ndir=\nfile=\n"), std::string::npos) << r.out;

    const std::string boxes =
        "Requesters: Saved \x80 5\nRequesters: Go on?\nRequesters: Really?\n"
        "Requesters: Save?\nRequesters: Save?\nRequesters: Save?\n";
    EXPECT_EQ(r.err, boxes);
    std::ifstream in(log);
    std::stringstream logged;
    logged << in.rdbuf();
    EXPECT_EQ(logged.str(), boxes);
    unlink(log.c_str());
    rmdir(dir);
}

}  // namespace
