/* Round trips of every typed write and read through an echoing TCP peer,
 * a connection that is refused and a name that does not resolve. */
#include "korvo_io.h"

void __MAIN(void) {
    int port = io_param("port.txt");
    int s, b, c, i, same;
    io_report_open();
    s = _fopentcpstream(S("localhost"), port, 0);
    io_say("connected", s != 0);
    io_say_text("peer", _fdottedip(_ftcpstreamip(s)));
    io_say("peer_port", _ftcpstreamport(s) == port);

    _fwritebyte(s, 300);
    _fwriteshort(s, -1);
    _fwriteint(s, -123456);
    _fwritefloat(s, -2.5f);
    _fwritestring(s, S("hello"));
    _fwritestring(s, S(""));
    _fwriteline(s, S("line one"));
    b = _fcreatebank(256);
    for (i = 0; i < 256; ++i) _fpokebyte(b, i, 255 - i);
    io_say("sent_bytes", _fwritebytes(b, s, 0, 256));

    io_say("byte", _freadbyte(s));
    io_say("short", _freadshort(s));
    io_say("int", _freadint(s));
    io_say_text("float", __krStrFromFloat(_freadfloat(s)));
    io_say_text("string", _freadstring(s));
    io_say_text("empty", _freadstring(s));
    io_say_text("line", _freadline(s));
    c = _fcreatebank(256);
    io_say("got_bytes", _freadbytes(c, s, 0, 256));
    same = 1;
    for (i = 0; i < 256; ++i) same = same && _fpeekbyte(c, i) == 255 - i;
    io_say("bytes_equal", same);
    io_say("avail", _freadavail(s));
    io_say("eof_open", _feof(s));
    /* A time-out of 0 polls once: nothing waiting fails the stream at once. */
    _ftcptimeouts(0, 0);
    io_say("poll_read", _freadbyte(s));
    io_say("poll_eof", _feof(s));
    _fclosetcpstream(s);
    io_say("eof_closed_handle", _feof(s));

    io_say("refused", _fopentcpstream(S("127.0.0.1"), io_param("closed_port.txt"), 0));
    io_say("no_name", _fopentcpstream(S(""), port, 0));
    io_report_close();
}
