/* A first program: builds a greeting from text and numbers and shows it. */
#include "korvo.h"

void __MAIN(void) {
    krStr* s = S("Hello from Korvo Basic! 6 x 7 = ");
    s = __krStrConcat(s, __krStrFromInt(6 * 7));
    s = __krStrConcat(s, S(", pi is about "));
    s = __krStrConcat(s, __krStrFromFloat(3.14159265f));
    _fruntimeerror(s);
}
