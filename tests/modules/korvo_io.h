/* Helpers for test programs that report what they saw in a file. */
#ifndef KORVO_IO_H
#define KORVO_IO_H

#include "korvo.h"

/* A report that test programs fill and write to a file, one line per item,
 * because a runtime error message holds only a short text. */
static int io_report;

static void io_report_open(void) {
    io_report = _fwritefile(S("report.txt"));
}

static void io_say(const char* label, int value) {
    _fwriteline(io_report, __krStrConcat(__krStrConcat(S(label), S("=")), __krStrFromInt(value)));
}

static void io_say_text(const char* label, krStr* text) {
    _fwriteline(io_report, __krStrConcat(__krStrConcat(S(label), S("=")), text));
}

static void io_report_close(void) {
    _fclosefile(io_report);
}

/* An integer from the first line of a file the test wrote (a port, a case). */
static int io_param(const char* file) {
    int f = _freadfile(S(file));
    int v = __krStrToInt(_freadline(f));
    _fclosefile(f);
    return v;
}

#endif
