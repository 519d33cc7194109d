/* Writes five screens into a global array of the module's own data. */
#include "bench_writes.h"

int rows[ROWS_PIXELS];

void __MAIN(void) {
    writeFiveScreens(rows);
}
