/* The anchor of the start-up benchmark: a C program that writes one byte and
 * ends. */
#include <unistd.h>

int main(void) {
    return write(1, "k", 1) == 1 ? 0 : 1;
}
