/* Runs qemu-i386 with an emulated CPU that lacks AVX2 unless the caller chose
 * one: Mesa's software renderer crashes on texture sampling when emulated
 * AVX2 code runs. binfmt_misc starts this in place of qemu-i386. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    (void)argc;
    setenv("QEMU_CPU", "max,-avx2", 0);
    argv[0] = "/usr/bin/qemu-i386";
    execv(argv[0], argv);
    perror("qemu-i386");
    return 127;
}
