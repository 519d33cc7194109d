/* Waits for what its command line names: "key" (WaitKey), "mouse"
 * (WaitMouse) or "line" (Input), then writes what came to standard output. */
#include "korvo.h"

void __MAIN(void) {
    krStr* what = 0;
    krStr* came;
    int out;
    __krStrStore(&what, _fcommandline());
    if (__krStrCompare(__krStrLoad(&what), S("key")) == 0)
        came = __krStrFromInt(_fwaitkey());
    else if (__krStrCompare(__krStrLoad(&what), S("mouse")) == 0)
        came = __krStrFromInt(_fwaitmouse());
    else
        came = _finput(S("> "));
    out = _fwritefile(S("/dev/stdout"));
    _fwriteline(out, came);
    _fclosefile(out);
}
