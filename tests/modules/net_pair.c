/* Main's side of a net game with a Launcher program (net_pair_script.h). */
#include "korvo_core.h"
#include "korvo_io.h"

#define NSTR krStr
#define STR(text) S(text)
#include "net_pair_script.h"

void __MAIN(void) {
    pair_run();
}
