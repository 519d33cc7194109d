/* A fault inside the runtime's own code: a string command given an address
 * that holds no string. */
#include "korvo_lang.h"

void __MAIN(void) {
    _flen((krStr*)0x10);
}
