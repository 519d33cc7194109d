/* Unbounded recursion: the stack runs out. */
#include "korvo.h"

static int dive(int depth) {
    volatile char frame[256];
    frame[0] = (char)depth;
    return dive(depth + 1) + frame[0];
}

void __MAIN(void) {
    dive(0);
    _fruntimeerror(S("not reached"));
}
