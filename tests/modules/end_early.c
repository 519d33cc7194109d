/* Ends in the middle: nothing after End runs and nothing is reported. */
#include "korvo.h"

void __MAIN(void) {
    __krStrConst("leaked");
    _fend();
    _fruntimeerror(S("not reached"));
}
