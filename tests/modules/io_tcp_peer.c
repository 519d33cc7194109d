/* A TCP client against a scripted peer: typed values both ways, a read that
 * times out, a string whose length lies followed by a close, and writes
 * after the peer has gone. */
#include "korvo_io.h"

void __MAIN(void) {
    int port = io_param("port.txt");
    int s, b, i;
    io_report_open();
    b = _fcreatebank(64);
    _ftcptimeouts(600, 0);

    s = _fopentcpstream(S("127.0.0.1"), port, 0);
    io_say("byte", _freadbyte(s));
    io_say("short", _freadshort(s));
    io_say("int", _freadint(s));
    io_say_text("float", __krStrFromFloat(_freadfloat(s)));
    io_say_text("string", _freadstring(s));
    io_say_text("line", _freadline(s));
    _fwriteint(s, 0x11223344);
    _fwritestring(s, S("reply"));
    _fwriteline(s, S("ok"));
    /* The peer says nothing now. */
    io_say("silent_read", _freadint(s));
    io_say("silent_eof", _feof(s));
    io_say("write_after_error", _fwritebytes(b, s, 0, 4));
    _fclosetcpstream(s);

    s = _fopentcpstream(S("127.0.0.1"), port, 0);
    io_say_text("overlong_string", _freadstring(s));
    io_say("closed_eof", _feof(s));
    io_say("write_after_close", _fwritebytes(b, s, 0, 4));
    _fclosetcpstream(s);

    s = _fopentcpstream(S("127.0.0.1"), port, 0);
    io_say("x", _freadbyte(s));
    for (i = 0; i < 5000; ++i) {
        if (_fwritebytes(b, s, 0, 64) == 0) break;
    }
    io_say("write_failed", i < 5000);
    io_say("eof_after_failed_write", _feof(s));
    _fclosetcpstream(s);
    io_report_close();
}
