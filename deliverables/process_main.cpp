// The process entry of both executables: each runtime gives its own
// processEntry.
#include "shared/host/process_entry.h"

int main(int argc, char** argv) {
    ensureLowAddressLayout(argv);
    processEntry(argc, argv);
}
