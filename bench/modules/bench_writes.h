/* Five screens of 640 x 480 pixels written, a quarter screen at a time,
 * into `rows`, as a program that draws into an array of its own does. */
#define ROWS_PIXELS (640 * 120)

static void writeFiveScreens(int* rows) {
    int pass, i;
    for (pass = 0; pass < 20; ++pass)
        for (i = 0; i < ROWS_PIXELS; ++i) rows[i] = i * 3 + pass;
}
