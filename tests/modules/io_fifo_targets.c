/* FIFOs where files are expected, in a folder the test prepared: "quiet"
 * (no reader), "heard" (a reader the test holds open) and the regular file
 * data.bin. Only WriteFile opens a FIFO, and only one with a reader; nothing
 * copies onto or from one or calls it a file; data.bin stays whole. */
#include "korvo_io.h"

static void say(const char* fifo, const char* what, int value) {
    _fwriteline(io_report, __krStrConcat(__krStrConcat(__krStrConcat(S(fifo), S(" ")), S(what)),
                                         __krStrConcat(S("="), __krStrFromInt(value))));
}

/* A handle that opened anyway is written to and closed, so that the test
 * sees the bytes arrive. */
static int opened(int f) {
    if (f) {
        _fwriteline(f, S("leak"));
        _fclosefile(f);
    }
    return f != 0;
}

static void probe(const char* fifo) {
    say(fifo, "write", opened(_fwritefile(S(fifo))));
    say(fifo, "update", opened(_fopenfile(S(fifo))));
    say(fifo, "read", opened(_freadfile(S(fifo))));
    say(fifo, "type", _ffiletype(S(fifo)));
    _fcopyfile(S("data.bin"), S(fifo));
    _fcopyfile(S(fifo), S("copy.bin"));
    say(fifo, "copied from", _ffiletype(S("copy.bin")));
}

void __MAIN(void) {
    io_report_open();
    probe("quiet");
    probe("heard");
    io_say("data", _ffilesize(S("data.bin")));
    io_report_close();
}
