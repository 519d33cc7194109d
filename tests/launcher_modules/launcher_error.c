/* A runtime error whose text holds printf conversions. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fprint(T("before"));
    _fruntimeerror(T("Bad %d value %s"));
    _fprint(T("after"));
}
