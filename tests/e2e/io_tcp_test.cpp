// TCP streams against peers that are not ours: socat echoing on 127.0.0.1,
// and python3 scripts driving the standard socket library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/io_test_support.h"

using namespace io_test;

namespace {

// The port reaches the program through port.txt, so that file must be written before runIn, and
// socat must be up by then as well.
TEST(IoTcp, TypedRoundTripsThroughSocatEcho) {
    const std::string dir = makeTempDir();
    const int port = freePort();
    // The fork option keeps socat listening after its first client. waitForListener connects once
    // itself, and without fork that probe would use up the only accept.
    Peer socat({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork", "PIPE"}, dir);
    ASSERT_TRUE(waitForListener(port, 20000));
    writeFile(dir + "/port.txt", std::to_string(port) + "\r\n");
    // Asked for after socat holds the first port, so this is a port on which the test starts
    // nothing.
    writeFile(dir + "/closed_port.txt", std::to_string(freePort()) + "\r\n");

    ProcessResult r = runIn(dir, "io_tcp_echo");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        "connected=1", "peer=127.0.0.1", "peer_port=1", "sent_bytes=256",
        "byte=44", "short=65535", "int=-123456", "float=-2.5", "string=hello", "empty=", "line=line one",
        "got_bytes=256", "bytes_equal=1", "avail=0", "eof_open=0", "poll_read=0", "poll_eof=-1",
        "eof_closed_handle=0",
        "refused=0", "no_name=0",
    };
    EXPECT_EQ(readReport(dir), expected);
}

// Here the peer chooses the port and writes port.txt itself, so the test only waits for the file
// before it starts the program.
TEST(IoTcp, TimeoutsClosesAndLyingLengthsFromAScriptedPeer) {
    const std::string dir = makeTempDir();
    Peer peer({"/usr/bin/python3", peerScript("tcp_peer.py")}, dir);
    ASSERT_NE(waitForFile(dir + "/port.txt", 20000), "");

    ProcessResult r = runIn(dir, "io_tcp_peer");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        "byte=200", "short=40000", "int=-7", "float=-2.25", "string=py", "line=from python",
        "silent_read=0", "silent_eof=-1", "write_after_error=0",
        // A length over 16 MB is refused unread: the stream is failed, and
        // has not yet seen the peer's close when the program writes.
        "overlong_string=", "closed_eof=-1", "write_after_close=4",
        "x=120", "write_failed=1", "eof_after_failed_write=-1",
    };
    EXPECT_EQ(readReport(dir), expected);

    // The script must have ended before its report is read, or the text could still be incomplete.
    // A time-out gives -1 and fails here too.
    ASSERT_EQ(peer.wait(20000), 0);
    const std::string peerReport = readFile(dir + "/peer_report.txt");
    // The newline is part of the text sought, so additional bytes at the end of the reply would
    // fail the check.
    EXPECT_NE(peerReport.find("reply=44332211050000007265706c796f6b0d0a\n"), std::string::npos) << peerReport;
    // Nothing may stand between the equals sign and the newline, so any byte reported here fails
    // the test.
    EXPECT_NE(peerReport.find("after_silence=\n"), std::string::npos) << peerReport;
    // The read gave up after the 600 ms time-out, not at once and not never.
    const size_t at = peerReport.find("silence_ms=");
    ASSERT_NE(at, std::string::npos);
    // The label "silence_ms=" is 11 characters long, so atoi starts at the first digit and stops
    // at the line's end.
    const int silence = std::atoi(peerReport.c_str() + at + 11);
    EXPECT_GE(silence, 550);
    EXPECT_LT(silence, 15000);
}

// runIn returns only when the server program has ended, so the clients have to be started before
// it, while nothing listens on the port yet.
TEST(IoTcp, ServerAcceptsSeveralClients) {
    const std::string dir = makeTempDir();
    const int port = freePort();
    writeFile(dir + "/port.txt", std::to_string(port) + "\r\n");
    Peer clients({"/usr/bin/python3", peerScript("tcp_clients.py"), std::to_string(port)}, dir);

    ProcessResult r = runIn(dir, "io_tcp_server");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        "server=1", "same_port_again=0",
        "accepted=1", "client_ip=127.0.0.1", "accepted=1", "client_ip=127.0.0.1", "accepted=1",
        "client_ip=127.0.0.1", "none_waiting=0", "stream_gone_with_server=0", "port_gone_with_server=0",
    };
    EXPECT_EQ(readReport(dir), expected);

    ASSERT_EQ(clients.wait(20000), 0);
    EXPECT_EQ(readFile(dir + "/peer_report.txt"),
              "reply0=hello client0\nreply1=hello client1\nreply2=hello client2\nclosed0=1\nclosed1=1\nclosed2=1\n");
}

}  // namespace
