/* Reports a list of system properties, separated by "|". */
#include "korvo_core.h"

/* The report's fields follow this order, so a reordering changes its text. */
static const char* const kNames[] = {"AppDir", "appdir",    "TEMPDIR", "WindowsDir", "SYSTEMDIR",
                                     "Cpu",    "os",        "Direct3D7", "apphinstance", "no such name"};

void __MAIN(void) {
    krStr* report = S("");
    for (unsigned i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        /* Skipped for the first name: ten names give nine separators, and an empty value keeps its
           place. */
        if (i) report = __krStrConcat(report, S("|"));
        report = __krStrConcat(report, _fsystemproperty(S(kNames[i])));
    }
    _fruntimeerror(report);
}
