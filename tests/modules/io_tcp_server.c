/* A TCP server that accepts three clients, answers a line from each, and
 * closes them all by closing the server. */
#include "korvo_io.h"

void __MAIN(void) {
    int port = io_param("port.txt");
    int server, i;
    int clients[3];
    io_report_open();
    _ftcptimeouts(10000, 20000);
    server = _fcreatetcpserver(port);
    io_say("server", server != 0);
    io_say("same_port_again", _fcreatetcpserver(port));
    for (i = 0; i < 3; ++i) {
        int c = _faccepttcpstream(server);
        clients[i] = c;
        io_say("accepted", c != 0);
        _fwriteline(c, __krStrConcat(S("hello "), _freadline(c)));
        io_say_text("client_ip", _fdottedip(_ftcpstreamip(c)));
    }
    _ftcptimeouts(10000, 0);
    io_say("none_waiting", _faccepttcpstream(server));
    _fclosetcpserver(server);
    io_say("stream_gone_with_server", _feof(clients[0]));
    io_say("port_gone_with_server", _ftcpstreamport(clients[1]));
    io_report_close();
}
