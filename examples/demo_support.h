/* What both demos ask of the runtime besides drawing: their argument,
 * whether their window shows on a display, and a line on standard output. */
#ifndef DEMO_SUPPORT_H
#define DEMO_SUPPORT_H

#include "korvo.h"

static int isEmpty(krStr* s) {
    return __krStrCompare(s, S("")) == 0;
}

/* The program's one argument, or the empty string. CommandLine gives an
 * argument that holds a blank or a double quote in double quotes, each inner
 * quote escaped by a backslash: such an argument comes back as it was given. */
static krStr* programArgument(void) {
    krStr* line = 0;
    int length;
    __krStrStore(&line, _fcommandline());
    length = _flen(__krStrLoad(&line));
    if (length < 2 || __krStrCompare(_fleft(__krStrLoad(&line), 1), S("\"")) != 0 ||
        __krStrCompare(_fright(__krStrLoad(&line), 1), S("\"")) != 0)
        return __krStrLoad(&line);
    return _freplace(_fmid(__krStrLoad(&line), 2, length - 2), S("\\\""), S("\""));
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
