/* Banks: pokes and peeks of every width, resizing, overlapping copies,
 * accesses outside the bank (ignored without the debug flag), transfers to a
 * file and back, and CallDLL on a test library. */
#include "korvo_io.h"

/* Lists each byte in decimal with a blank after it, the last one included: bytes 10, 20, 30 give
   "10 20 30 ". A bank of size 0 gives an empty string. */
static krStr* bank_bytes(int b) {
    krStr* s = S("");
    int i, n = _fbanksize(b);
    for (i = 0; i < n; ++i) s = __krStrConcat(__krStrConcat(s, __krStrFromInt(_fpeekbyte(b, i))), S(" "));
    return s;
}

void __MAIN(void) {
    int b, c, f, in, out, i;
    io_report_open();

    b = _fcreatebank(0);
    io_say("empty_size", _fbanksize(b));
    io_say("empty_peek", _fpeekbyte(b, 0));
    _ffreebank(b);

    b = _fcreatebank(10);
    /* 300 does not fit in a byte; its low byte is 44. The int then covers bytes 1 to 4 and the
       short bytes 5 and 6, both at odd offsets, and bytes 7 and 8 stay unwritten. */
    _fpokebyte(b, 0, 300);
    _fpokeint(b, 1, 0x01020304);
    _fpokeshort(b, 5, -1);
    _fpokebyte(b, 9, 9);
    io_say("byte", _fpeekbyte(b, 0));
    io_say("int", _fpeekint(b, 1));
    io_say("short", _fpeekshort(b, 5));
    /* Bytes 8 and 9: the last offset where a short still fits in 10 bytes. */
    io_say("short_at_end", _fpeekshort(b, 8));
    /* Outside the bank: reads give 0, writes change nothing. */
    io_say("peek_past_end", _fpeekshort(b, 9));
    io_say("peek_negative", _fpeekbyte(b, -1));
    /* Covers bytes 8 to 11, so it starts inside the bank and ends outside. The listing below shows
       whether bytes 8 and 9 were touched. */
    _fpokeint(b, 8, -1);
    _fpokebyte(b, 10, 1);
    _fpokebyte(b, -1, 1);
    io_say_text("after_bad_pokes", bank_bytes(b));

    /* Bytes 4 to 9 leave the bank and come back, and the listing shows what they hold then. */
    _fresizebank(b, 4);
    _fresizebank(b, 10);
    io_say_text("shrunk_and_regrown", bank_bytes(b));
    _fresizebank(b, 40);
    io_say("grown_size", _fbanksize(b));
    /* The int at 1 ends at byte 4, which the shrink to 4 bytes had cut off. The int at 36 is the
       last that fits in 40 bytes. */
    io_say("grown_keeps", _fpeekint(b, 1));
    io_say("grown_zero", _fpeekint(b, 36));
    _fresizebank(b, 10);

    for (i = 0; i < 10; ++i) _fpokebyte(b, i, i + 1);
    /* Source and target overlap. Copied correctly, 1 to 10 becomes 1 2 1 2 3 4 5 6 7 8; a plain
       forward byte loop would read bytes it had already overwritten and repeat 1 2. */
    _fcopybank(b, 0, b, 2, 8);
    io_say_text("copy_up", bank_bytes(b));
    _fcopybank(b, 2, b, 0, 8);
    io_say_text("copy_down", bank_bytes(b));
    /* An empty copy at the very end, then one whose source range ends at 5 + 6 = 11, one byte past
       the bank. */
    _fcopybank(b, 10, b, 10, 0);
    _fcopybank(b, 5, b, 0, 6);
    io_say_text("copy_out_of_range_ignored", bank_bytes(b));

    c = _fcreatebank(8);
    _fpokefloat(c, 0, 2.5f);
    _fpokefloat(c, 4, -0.125f);
    io_say_text("float", __krStrFromFloat(_fpeekfloat(c, 4)));

    f = _fwritefile(S("bank.bin"));
    io_say("written", _fwritebytes(b, f, 0, 10));
    io_say("written_floats", _fwritebytes(c, f, 0, 8));
    /* Asks for bytes 5 to 10 of a 10-byte bank. If nothing is written, the file holds 10 + 8 = 18
       bytes, just what the first read below asks for. */
    io_say("write_out_of_range", _fwritebytes(b, f, 5, 6));
    _fclosefile(f);
    f = _freadfile(S("bank.bin"));
    _ffreebank(c);
    c = _fcreatebank(20);
    io_say("read", _freadbytes(c, f, 2, 18));
    io_say("read_at_end", _freadbytes(c, f, 0, 4));
    _fclosefile(f);
    io_say_text("read_back", bank_bytes(c));

    in = _fcreatebank(3);
    out = _fcreatebank(3);
    for (i = 0; i < 3; ++i) _fpokebyte(in, i, 10 * (i + 1));
    io_say("stdcall", _fcalldll(S("./testlib.dll"), S("sum_stdcall"), in, out));
    io_say_text("stdcall_out", bank_bytes(out));
    /* Changes the input between the two calls, so that the second result cannot be mistaken for
       one left over from the first. */
    _fpokebyte(in, 0, 1);
    io_say("cdecl", _fcalldll(S("./testlib.so"), S("sum_cdecl"), in, out));
    io_say_text("cdecl_out", bank_bytes(out));
    io_say("no_banks", _fcalldll(S("./testlib.so"), S("sum_cdecl"), 0, 0));
    io_say("missing_library", _fcalldll(S("./nolib.dll"), S("sum_cdecl"), in, out));
    io_say("missing_function", _fcalldll(S("./testlib.so"), S("nothing"), in, out));

    _ffreebank(b);
    /* b keeps its old handle after the free, so the second free and the accesses below all use a
       dead one. */
    _ffreebank(b);
    _ffreebank(0);
    io_say("freed_size", _fbanksize(b));
    io_say("freed_peek", _fpeekint(b, 0));
    _fpokeint(b, 0, 1);
    io_report_close();
}
