/* Handles are positive: a runtime object's address lies below 0x80000000,
 * as does the program's own code block, which the runtime maps apart from
 * its heap (the program's globals and types live there). */
#include "korvo.h"

void __MAIN(void) {
    krStr* s = S("x");
    if ((unsigned)s >= 0x80000000u || (unsigned)&__MAIN >= 0x80000000u)
        _fruntimeerror(S("high"));
    _fruntimeerror(S("low"));
}
