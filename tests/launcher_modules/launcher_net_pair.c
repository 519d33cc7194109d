/* Launcher's side of a net game with a Main program (net_pair_script.h). */
#include "korvo_launcher.h"

#define NSTR KRString
#define STR(text) T(text)
#include "net_pair_script.h"

void __MAIN(void) {
    pair_run();
}
