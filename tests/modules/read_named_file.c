/* Reads the file named on its command line (such as /dev/stdin) line by
 * line and writes each line to standard output as "line=TEXT"; "refused"
 * when ReadFile does not open it. */
#include "korvo.h"

static void say(krStr* text) {
    int out = _fwritefile(S("/dev/stdout"));
    _fwriteline(out, text);
    _fclosefile(out);
}

void __MAIN(void) {
    int in = _freadfile(_fcommandline());
    if (!in) {
        say(S("refused"));
        return;
    }
    while (!_feof(in)) say(__krStrConcat(S("line="), _freadline(in)));
    _fclosefile(in);
}
