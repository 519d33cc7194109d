/*
 * Divides by zero at run time; volatile keeps the compiler from folding it.
 */
#include "korvo.h"

void __MAIN(void) {
    volatile int zero = 0;
    volatile int result = 10 / zero;
    (void)result;
    _fruntimeerror(S("not reached"));
}
