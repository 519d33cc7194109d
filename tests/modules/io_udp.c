/* UDP against a peer: written bytes leave as one datagram per send, an empty
 * send is an empty datagram, each receive replaces what reads see; then host
 * lookups and dotted addresses. */
#include "korvo_io.h"

/* The first number of the address sits in the top byte: 0x7f is 127. */
#define LOOPBACK 0x7f000001

void __MAIN(void) {
    int port = io_param("port.txt");
    int u, ip, own;
    krStr* ints;
    io_report_open();

    /* Port 0 lets the system pick a free port. It is kept in own because the checks below compare
       against it. */
    u = _fcreateudpstream(0);
    own = _fudpstreamport(u);
    io_say("own_port_set", own > 0);
    io_say("own_ip", _fudpstreamip(u));
    io_say("msg_port_before_any", _fudpmsgport(u) == own);
    /* The first stream still holds this port, so a second one on it should be refused with 0. */
    io_say("same_port_again", _fcreateudpstream(own));

    _fwriteint(u, 1234);
    _fwritestring(u, S("abc"));
    _fsendudpmsg(u, LOOPBACK, port);
    /* The send before this one used up the written bytes, so this datagram is empty. The byte 7
       then travels alone in a third. */
    _fsendudpmsg(u, LOOPBACK, port);
    _fwritebyte(u, 7);
    _fsendudpmsg(u, LOOPBACK, port);

    _fudptimeouts(10000);
    ip = _frecvudpmsg(u);
    io_say_text("from", _fdottedip(ip));
    io_say("from_port", _fudpmsgport(u) == port);
    io_say("msg_ip", _fudpmsgip(u) == ip);
    io_say("avail", _freadavail(u));
    /* One read per statement: C does not fix the order in which arguments are evaluated, so
       several reads in one expression could swap the values. */
    ints = __krStrFromInt(_freadint(u));
    ints = __krStrConcat(__krStrConcat(ints, S(" ")), __krStrFromInt(_freadint(u)));
    ints = __krStrConcat(__krStrConcat(ints, S(" ")), __krStrFromInt(_freadint(u)));
    ints = __krStrConcat(__krStrConcat(ints, S(" ")), __krStrFromInt(_freadint(u)));
    io_say_text("ints", ints);
    io_say("avail_after_ints", _freadavail(u));
    io_say("eof_mid", _feof(u));

    /* Whatever was still unread of the first datagram is dropped here. */
    _frecvudpmsg(u);
    io_say("replaced_avail", _freadavail(u));
    io_say_text("second", _freadline(u));
    io_say("eof_second", _feof(u));

    /* An empty datagram still answers with the sender's address, which tells it apart from the 0
       of a receive that found nothing. */
    io_say("empty_from_peer", _frecvudpmsg(u) == ip);
    io_say("empty_avail", _freadavail(u));
    io_say("empty_eof", _feof(u));

    /* The string's length promises more than the datagram holds. The receive after it shows that
       the failure does not outlast its datagram. */
    _frecvudpmsg(u);
    io_say_text("overlong_string", _freadstring(u));
    io_say("overlong_eof", _feof(u));
    _frecvudpmsg(u);
    io_say_text("after_overlong", _freadstring(u));
    io_say("after_overlong_eof", _feof(u));

    _fudptimeouts(0);
    io_say("nothing_waiting", _frecvudpmsg(u));

    /* Port 0 sends to the stream's own port. */
    _fwriteline(u, S("self"));
    /* The stream is both sender and receiver here, so the message port must equal own. */
    _fsendudpmsg(u, LOOPBACK, 0);
    _fudptimeouts(5000);
    _frecvudpmsg(u);
    io_say_text("to_self", _freadline(u));
    io_say("self_port", _fudpmsgport(u) == own);
    _fcloseudpstream(u);
    io_say("closed_port", _fudpstreamport(u));

    /* Has to run before _fhostip, which picks by number, from 1, out of the addresses this lookup
       found. */
    io_say("localhost_count", _fcounthostips(S("localhost")) >= 1);
    io_say_text("localhost", _fdottedip(_fhostip(1)));
    /* The mask is needed because the int is signed: an address from 128 up is negative, and the
       shift would normally drag its sign bits along. */
    io_say("top_byte", (_fhostip(1) >> 24) & 255);
    io_say_text("dotted_all_ones", _fdottedip(-1));
    io_say_text("dotted", _fdottedip(0xC0A80001));
    io_say("empty_name_count", _fcounthostips(S("")));
    io_report_close();
}
