/* Sets KORVO_SET_BY_PROGRAM, then runs ExecFile with the command in
 * KORVO_TEST_EXEC and reports the variable as GetEnv sees it. */
#include "korvo_core.h"

void __MAIN(void) {
    _fsetenv(S("KORVO_SET_BY_PROGRAM"), S("set by the program"));
    _fexecfile(_fgetenv(S("KORVO_TEST_EXEC")));
    _fruntimeerror(__krStrConcat(S("env="), _fgetenv(S("KORVO_SET_BY_PROGRAM"))));
}
