#pragma once
// A loopback port for a program under test to listen on, which the test
// tells it before it starts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

// A port of 127.0.0.1 (TCP or UDP, as `type` says) that was free a moment
// ago. It comes from below the range the kernel picks from when a socket
// binds port 0, so that the many sockets other tests open meanwhile can never
// take it before the program listens on it; 0 when none was found.
inline int freeLoopbackPort(int type = SOCK_STREAM) {
    int firstEphemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral;
    std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> ports(10000, std::max(10001, firstEphemeral) - 1);
    for (int tries = 0; tries < 1000; ++tries) {
        const int port = ports(pick);
        const int s = socket(AF_INET, type, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (free) return port;
    }
    return 0;
}
