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

/* Writes a line to standard output. WriteFile empties a regular file, so
 * output redirected into one (`demo >> log`) is written at the file's end
 * through OpenFile; a terminal or a pipe, which OpenFile does not take, is
 * written through WriteFile. */
static void printLine(krStr* line) {
    krStr* text = 0;
    int out;
    __krStrStore(&text, line);
    if (_ffiletype(S("/dev/stdout")) == 1) {
        out = _fopenfile(S("/dev/stdout"));
        if (out) _fseekfile(out, _ffilesize(S("/dev/stdout")));
    } else {
        out = _fwritefile(S("/dev/stdout"));
    }
    if (!out) _fruntimeerror(__krStrLoad(&text));
    _fwriteline(out, __krStrLoad(&text));
    _fclosefile(out);
    __krStrStore(&text, 0);
}

#endif
