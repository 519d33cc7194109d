/*
 * Stores through a null pointer, volatile so the write is kept.
 */
#include "korvo.h"

void __MAIN(void) {
    *(volatile int*)0 = 1;
    _fruntimeerror(S("not reached"));
}
