/* TCP and UDP over the loopback. Arguments: the peer's port and a free port
 * for this program's server, the letter of a handle check to fail, "d" for
 * streams on high descriptors, or "l" and the port of a UDP peer that lies
 * about a string's length. */
#include "korvo_launcher.h"

static int toInt(KRString* s) {
    return __krStrToInt(s);
}

void __MAIN(void) {
    KRString* mode = argument(0);
    if (_fasc(mode) == 'h') {
        _fhostip(0);
        return;
    }
    if (_fasc(mode) == 'u') {
        _fcloseudpstream(0); /* does nothing */
        int server = _fcreatetcpserver(0);
        _fcloseudpstream(server);
        return;
    }
    if (_fasc(mode) == 'd') {
        /* Streams whose descriptors lie above 1023: the files opened first
         * take the low ones. Arguments: a file to open many times and a
         * free port for a server of this program's own. */
        KRString* file = argument(1);
        int port = toInt(argument(2)), i, files = 0, u, server, client, accepted;
        for (i = 0; i < 1100; ++i) files += _freadfile(file) != 0;
        printInt("files=", files);
        u = _fcreateudpstream(0);
        _fwriteint(u, 1024);
        _fsendudpmsg(u, 0x7f000001, 0);
        _fudptimeouts(2000);
        printInt("udp_back=", _frecvudpmsg(u) == 0x7f000001);
        printInt("udp_int=", _freadint(u));
        _ftcptimeouts(2000, 2000);
        server = _fcreatetcpserver(port);
        client = _fopentcpstream(T("127.0.0.1"), port, 0);
        accepted = _faccepttcpstream(server);
        _fwriteline(client, T("high"));
        printText("tcp_line=", R(_freadline(accepted)));
        return;
    }
    if (_fasc(mode) == 'l') {
        /* The lie fails only the datagram it came in. */
        int u = _fcreateudpstream(0);
        _fwriteint(u, 1);
        _fsendudpmsg(u, 0x7f000001, toInt(argument(1)));
        _fudptimeouts(10000);
        _frecvudpmsg(u);
        printText("lie=[", __krStrConcat(R(_freadstring(u)), T("]")));
        printInt("lie_eof=", _feof(u));
        _frecvudpmsg(u);
        printText("next=", R(_freadstring(u)));
        printInt("next_eof=", _feof(u));
        return;
    }
    int peerPort = toInt(mode);
    int serverPort = toInt(argument(1));

    /* Port 0 on sending is the stream's own port. */
    int u = _fcreateudpstream(0);
    printInt("udp=", u != 0);
    _fwriteint(u, 4242);
    _fsendudpmsg(u, 0x7f000001, 0);
    _fudptimeouts(2000);
    printText("udp_from=", R(_fdottedip(_frecvudpmsg(u))));
    printInt("udp_same_port=", _fudpmsgport(u) == _fudpstreamport(u));
    printInt("udp_avail=", _freadavail(u));
    printInt("udp_int=", _freadint(u));
    printInt("udp_eof=", _feof(u));
    _fudptimeouts(0);
    printInt("udp_none=", _frecvudpmsg(u));
    _fcloseudpstream(u);

    int t = _fopentcpstream(T("127.0.0.1"), peerPort, 0);
    printInt("tcp=", t != 0);
    printText("peer=", R(_fdottedip(_ftcpstreamip(t))));
    printInt("peer_port=", _ftcpstreamport(t) == peerPort);
    printText("line=", R(_freadline(t)));
    _fwriteline(t, T("hello"));
    printText("line=", R(_freadline(t)));
    _ftcptimeouts(200, 10000);
    _fwriteline(t, T("silence"));
    int start = _fmillisecs();
    printText("silent=[", __krStrConcat(R(_freadline(t)), T("]")));
    int waited = _fmillisecs() - start;
    printInt("waited_about_200=", waited >= 150 && waited < 900);
    printInt("silent_eof=", _feof(t));
    _fclosetcpstream(t);
    _ftcptimeouts(10000, 0);

    int g = _fopentcpstream(T("127.0.0.1"), peerPort, 0);
    printInt("garbage_len=", _flen(R(_freadline(g))));
    printText("mid_line=", R(_freadline(g)));
    printInt("closed_eof=", _feof(g));
    printText("after_close=[", __krStrConcat(R(_freadline(g)), T("]")));
    _fclosetcpstream(g);
    _fclosetcpstream(0); /* does nothing */

    int server = _fcreatetcpserver(serverPort);
    printInt("server=", server != 0);
    _ftcptimeouts(10000, 20000);
    int s = _faccepttcpstream(server);
    printText("client=", R(_fdottedip(_ftcpstreamip(s))));
    printText("client_line=", R(_freadline(s)));
    _fwriteline(s, T("bye"));
    /* Its accepted streams go with the server. */
    _fclosetcpserver(server);
    printInt("gone=", _ftcpstreamip(s));
}
