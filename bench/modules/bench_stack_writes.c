/* Writes five screens into an array on the stack (the anchor). */
#include "bench_writes.h"

void __MAIN(void) {
    int rows[ROWS_PIXELS];
    writeFiveScreens(rows);
    /* Read back, so that the writes are kept. */
    if (rows[ROWS_PIXELS - 1] == 42) writeFiveScreens(rows);
}
