/* Writes a line to standard output through a file stream, then stops with a
 * runtime error. */
#include "korvo_launcher.h"

void __MAIN(void) {
    int out = _fwritefile(T("/dev/stdout"));
    _fwriteline(out, T("written first"));
    _fruntimeerror(T("then the error"));
}
