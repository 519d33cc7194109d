/* Print, Write and Input over the console; the command line as received. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fwrite(T("no newline;"));
    _fprint(T("printed"));
    printText("input=", R(_finput(T("prompt>"))));
    printText("again=", R(_finput(T(""))));
    printText("args=", R(_fcommandline()));
    __krStrTmpFree(4);
}
