/* Stream input that does not keep its promises: string lengths that are
 * negative or larger than what remains, short numbers, CR in lines; and
 * CopyStream with the default and a small buffer. */
#include "korvo_io.h"
#include "korvo_lang.h"

static void read_string_of(const char* label, const char* file) {
    int f = _freadfile(S(file));
    io_say_text(label, _freadstring(f));
    io_say_text("rest", _freadline(f));
    io_say("eof", _feof(f));
    _fclosefile(f);
}

static void copy_file(const char* to, int bufferSize) {
    int src = _freadfile(S("source.bin"));
    int dest = _fwritefile(S(to));
    if (bufferSize) _fcopystream(src, dest, bufferSize);
    else _fcopystream(src, dest, 16384);
    io_say("copied_src_eof", _feof(src));
    _fclosefile(src);
    _fclosefile(dest);
}

void __MAIN(void) {
    int f;
    io_report_open();
    read_string_of("negative", "negative.bin");
    read_string_of("overlong", "overlong.bin");
    read_string_of("huge", "huge.bin");
    read_string_of("no_length", "empty.bin");

    f = _freadfile(S("lines.bin"));
    io_say_text("line1", _freadline(f));
    io_say_text("line2", _freadline(f));
    io_say_text("line3", _freadline(f));
    _fclosefile(f);

    /* A line over the 16 MB limit fails, and so do the reads after it. */
    f = _freadfile(S("long_line.bin"));
    io_say("long_line_length", _flen(_freadline(f)));
    io_say("long_line_eof", _feof(f));
    io_say("then_byte", _freadbyte(f));
    _fclosefile(f);

    f = _freadfile(S("short.bin"));
    io_say("short_int", _freadint(f));
    io_say("then_byte", _freadbyte(f));
    io_say_text("then_float", __krStrFromFloat(_freadfloat(f)));
    _fclosefile(f);

    copy_file("copy_default.bin", 0);
    copy_file("copy_small.bin", 7);
    io_report_close();
}
