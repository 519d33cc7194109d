/* Builds a text from constants and numbers and shows it as a runtime error. */
#include "korvo.h"

void __MAIN(void) {
    krStr* s = S("n=");
    s = __krStrConcat(s, __krStrFromInt(-42));
    s = __krStrConcat(s, S(" f="));
    s = __krStrConcat(s, __krStrFromFloat(3.14159265f));
    s = __krStrConcat(s, S(" big="));
    s = __krStrConcat(s, __krStrFromFloat(123456789.0f));
    s = __krStrConcat(s, S(" inf="));
    s = __krStrConcat(s, __krStrFromFloat(-1.0f / 0.0f));
    _fruntimeerror(s);
    _fruntimeerror(S("not reached"));
}
