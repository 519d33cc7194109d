/* Handles are positive: a runtime object's address lies below 0x80000000. */
#include "korvo.h"

void __MAIN(void) {
    krStr* s = S("x");
    if ((unsigned)s >= 0x80000000u)
        _fruntimeerror(S("high"));
    _fruntimeerror(S("low"));
}
