/* What both demos ask of the runtime besides drawing: their argument,
 * whether their window shows on a display, a line on standard output, and
 * the error that says why a frame could not be written. */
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

/* The position (from 1) of the last slash in `s`, or 0 when it has none. */
static int lastSlash(krStr* s) {
    krStr* kept = 0;
    int at;
    __krStrStore(&kept, s);
    for (at = _flen(__krStrLoad(&kept)); at > 0; --at)
        if (__krStrCompare(_fmid(__krStrLoad(&kept), at, 1), S("/")) == 0) break;
    __krStrRelease(kept);
    return at;
}

/* Whether the listing of `folder` holds `name`, in any case (the file
 * commands find a file's name in any case too). */
static int folderHolds(krStr* folder, krStr* name) {
    krStr* wanted = 0;
    krStr* entry = 0;
    int dir = _freaddir(folder), found = 0;
    __krStrStore(&wanted, _flower(name));
    if (dir) {
        for (;;) {
            __krStrStore(&entry, _fnextfile(dir));
            if (isEmpty(__krStrLoad(&entry))) break;
            if (__krStrCompare(_flower(__krStrLoad(&entry)), __krStrLoad(&wanted)) == 0) {
                found = 1;
                break;
            }
        }
        _fclosedir(dir);
        __krStrRelease(entry);
    }
    __krStrRelease(wanted);
    return found;
}

/* Why no file could be written at `path`, as far as the file commands can
 * tell: a folder stands there, its folder is missing or is a file, a FIFO or
 * a device stands there (one without a reader fails at once), or else the
 * file system refused it. */
static krStr* whyNotWritten(krStr* path) {
    krStr* kept = 0;
    krStr* folder = 0;
    krStr* why;
    int slash, folderType;
    __krStrStore(&kept, path);
    slash = lastSlash(__krStrLoad(&kept));
    __krStrStore(&folder, slash == 0   ? S(".")
                          : slash == 1 ? S("/")
                                       : _fleft(__krStrLoad(&kept), slash - 1));
    folderType = _ffiletype(__krStrLoad(&folder));
    if (_ffiletype(__krStrLoad(&kept)) == 2)
        why = S("it is a folder");
    else if (folderType == 0)
        why = __krStrConcat(__krStrConcat(S("the folder "), __krStrLoad(&folder)), S(" does not exist"));
    else if (folderType == 1)
        why = __krStrConcat(__krStrLoad(&folder), S(" is a file, not a folder"));
    else if (_ffiletype(__krStrLoad(&kept)) == 0 &&
             folderHolds(__krStrLoad(&folder), _fmid(__krStrLoad(&kept), slash + 1, -1)))
        why = S("it is a FIFO or a device, not a file");
    else
        why = S("the system refused it (no permission, or a full or read-only disk)");
    __krStrRelease(kept);
    __krStrRelease(folder);
    return why;
}

/* Ends the program on a runtime error that says the file at `path` could not
 * be written, and why. */
static void cannotWrite(krStr* path) {
    krStr* kept = 0;
    __krStrStore(&kept, path);
    _fruntimeerror(__krStrConcat(__krStrConcat(__krStrConcat(S("Cannot write "), __krStrLoad(&kept)), S(": ")),
                                 whyNotWritten(__krStrLoad(&kept))));
}

#endif
