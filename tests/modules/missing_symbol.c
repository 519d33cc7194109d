/* Calls a command that no module registers. */
#include "korvo.h"

void KR_CALL _fnosuchcommand(void);

void __MAIN(void) {
    _fnosuchcommand();
}
