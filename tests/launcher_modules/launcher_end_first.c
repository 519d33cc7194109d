/* End as the first statement: nothing after it runs. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fend();
    _fprint(T("after End"));
}
