/* SystemProperty with names in any case, and names without an answer. */
#include "korvo_launcher.h"

void __MAIN(void) {
    static const char* names[] = {"AppDir", "TEMPDIR", "WindowsDir", "systemdir", "Cpu", "os", "nothing"};
    for (int i = 0; i < 7; ++i) printText(names[i], _fsystemproperty(T(names[i])));
}
