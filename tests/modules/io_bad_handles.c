/* Handles of closed objects and accesses outside a bank. The case in
 * case.txt picks one misuse (the debug flag makes each a runtime error);
 * case 0 runs them all in a row, which without the debug flag must change
 * nothing and answer 0, then ends on an illegal CopyStream buffer size. */
#include "korvo_io.h"

void __MAIN(void) {
    int which = io_param("case.txt");
    int all = which == 0;
    int b = _fcreatebank(8);
    int f = _fwritefile(S("scratch.bin"));
    int d = _freaddir(S("."));
    int u = _fcreateudpstream(0);
    int t = _fcreatetcpserver(0);
    /* The report opens while f is still open, so that it cannot take the
     * closed file's address and make its handle live again. */
    io_report_open();
    _fclosefile(f);
    _ffreebank(b);
    _fclosedir(d);
    _fcloseudpstream(u);
    _fclosetcpserver(t);

    if (all || which == 1) io_say("peek_freed", _fpeekbyte(b, 0));
    if (all || which == 2) io_say("size_freed", _fbanksize(b));
    if (all || which == 3) io_say("read_closed", _freadint(f));
    if (all || which == 4) _fclosefile(f);
    if (all || which == 5) io_say("seek_closed", _fseekfile(f, 4));
    if (all || which == 6) io_say_text("next_closed_dir", _fnextfile(d));
    if (all || which == 7) io_say("host_ip_outside", _fhostip(5));
    if (all || which == 8) io_say("udp_closed", _fudpstreamport(u));
    if (all || which == 9) io_say("accept_closed", _faccepttcpstream(t));
    if (all || which == 10) {
        int live = _fcreatebank(8);
        _fpokeint(live, 5, -1);
        io_say("poke_outside", _fpeekbyte(live, 7));
    }
    if (all || which == 11) {
        int live = _fcreatebank(8);
        io_say("peek_outside", _fpeekshort(live, 7));
    }
    if (all || which == 12) _fwriteint(f, 1);
    if (all || which == 13) io_say("eof_closed_tcp", _feof(t));
    if (all || which == 14) io_say("tcp_ip_of_none", _ftcpstreamip(0));
    io_report_close();
    if (all || which == 15) {
        int src = _freadfile(S("case.txt"));
        int dest = _fwritefile(S("copy.txt"));
        _fcopystream(src, dest, 0);
    }
    _fruntimeerror(S("finished"));
}
