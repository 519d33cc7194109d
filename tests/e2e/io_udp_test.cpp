// UDP streams against a python3 peer, and host lookups.
#include <gtest/gtest.h>

#include "tests/e2e/io_test_support.h"

using namespace io_test;

namespace {

TEST(IoUdp, DatagramsBothWaysHostsAndDottedAddresses) {
    const std::string dir = makeTempDir();
    Peer peer({"/usr/bin/python3", peerScript("udp_peer.py")}, dir);
    ASSERT_NE(waitForFile(dir + "/port.txt", 20000), "");

    ProcessResult r = runIn(dir, "io_udp");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> expected = {
        "own_port_set=1", "own_ip=0", "msg_port_before_any=1", "same_port_again=0",
        "from=127.0.0.1", "from_port=1", "msg_ip=1", "avail=1000", "ints=0 1 2 3", "avail_after_ints=984",
        "eof_mid=0",
        "replaced_avail=6", "second=second", "eof_second=1",
        "empty_from_peer=1", "empty_avail=0", "empty_eof=1",
        // A length over 16 MB fails that datagram's read; the next is fresh.
        "overlong_string=", "overlong_eof=-1", "after_overlong=after", "after_overlong_eof=1",
        "nothing_waiting=0",
        "to_self=self", "self_port=1", "closed_port=0",
        "localhost_count=1", "localhost=127.0.0.1", "top_byte=127", "dotted_all_ones=255.255.255.255",
        "dotted=192.168.0.1", "empty_name_count=0",
    };
    EXPECT_EQ(readReport(dir), expected);

    ASSERT_EQ(peer.wait(20000), 0);
    // One datagram per send holding exactly the bytes written since the last.
    EXPECT_EQ(readFile(dir + "/peer_report.txt"),
              "datagram0=d204000003000000616263\ndatagram1=\ndatagram2=07\n");
}

}  // namespace
