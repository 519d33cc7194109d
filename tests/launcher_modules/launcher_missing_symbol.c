/* Calls a command that no runtime offers. */
#include "korvo_launcher.h"

void KR_CALL _fnosuchcommand(void);

void __MAIN(void) {
    _fnosuchcommand();
}
