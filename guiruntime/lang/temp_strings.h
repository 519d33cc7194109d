#pragma once
// The temporary-string stack: compiled code pushes every string result on
// it, which holds its only reference, and pops runs of them in bulk.
#include <cstdint>

class KRString;

KRString* pushTemp(KRString* s);
// Pops n entries, releasing each; popping past the bottom is the runtime
// error "Illegal TmpStr index".
void popTemps(int32_t n);
void clearTemps();
int32_t tempCapacity();
int32_t tempCount();
