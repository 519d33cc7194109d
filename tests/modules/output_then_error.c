/* Writes a line to standard output through a file stream, then stops with a
 * runtime error. */
#include "korvo.h"

void __MAIN(void) {
    int out = _fwritefile(S("/dev/stdout"));
    _fwriteline(out, S("written first"));
    _fruntimeerror(S("then the error"));
}
