// The process entry of Main.
#include "runtime/core/host/process_entry.h"

int main(int argc, char** argv) {
    ensureLowAddressLayout(argv);
    krWinMain(argc, argv);
}
