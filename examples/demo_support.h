/* What both demos ask of the runtime besides drawing: whether their window
 * shows on a display, and a line on standard output. */
#ifndef DEMO_SUPPORT_H
#define DEMO_SUPPORT_H

#include "korvo.h"

static int isEmpty(krStr* s) {
    return __krStrCompare(s, S("")) == 0;
}

/* True when the program's window is on a display. The runtime has a window
 * handle only then: with no display, one that cannot be opened or a video
 * driver that keeps windows in memory, the window has none, whatever the
 * environment names. */
static int windowShown(void) {
    return !isEmpty(_fsystemproperty(S("AppHWND")));
}

/* Writes a line to standard output. The runtime takes "/dev/stdout" for the
 * descriptor the process was given, so a line redirected into a file lands
 * where the shell's output stands (after what `>>` kept, before what follows
 * a `>`). */
static void printLine(krStr* line) {
    int out = _fwritefile(S("/dev/stdout"));
    if (!out) _fruntimeerror(line);
    _fwriteline(out, line);
    _fclosefile(out);
}

#endif
