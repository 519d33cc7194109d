#pragma once
// A hostile machine (tests/e2e/peers/session_hostile.py) running one attack
// on the game hosted at `host`, and the files it and a test talk through.
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

namespace session_test {

class Hostile {
public:
    Hostile(const host::net::SessionSettings& host, const std::string& attack, int timeoutMs,
            const std::vector<std::string>& more = {})
        : ready_(makeTempDir() + "/ready") {
        std::vector<std::string> args = {attack, ready_, std::to_string(timeoutMs)};
        args.insert(args.end(), more.begin(), more.end());
        run_ = startPeer("session_hostile.py", host, args, 120000);
    }
    ~Hostile() {
        if (run_.valid()) finish();
    }
    Hostile(const Hostile&) = delete;
    Hostile& operator=(const Hostile&) = delete;

    // Waits for READY_FILE, or READY_FILE.suffix.
    bool reached(const std::string& suffix = "") const { return waitForFile(ready_ + suffix, 30000); }
    // What the attack wrote into READY_FILE, or READY_FILE.suffix.
    std::string said(const std::string& suffix = "") const {
        std::ifstream in(ready_ + suffix);
        std::string text;
        std::getline(in, text);
        return text;
    }
    // The path of READY_FILE.suffix.
    std::string path(const std::string& suffix) const { return ready_ + suffix; }
    // Touches READY_FILE.suffix.
    void tell(const std::string& suffix) const { std::ofstream(ready_ + suffix).put('\n'); }
    // Ends the attack; what it printed, as name=value.
    std::map<std::string, std::string> finish() {
        tell(".joined");
        const ProcessResult r = run_.get();
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return results(r.out);
    }

private:
    std::string ready_;
    std::future<ProcessResult> run_;
};

}  // namespace session_test
