/* Reports the command line. */
#include "korvo_core.h"

void __MAIN(void) {
    _fruntimeerror(_fcommandline());
}
