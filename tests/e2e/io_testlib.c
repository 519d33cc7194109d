/* A library for CallDLL: both functions add the input bytes, write them
 * reversed into the output and return the sum (-1 without banks). */
static int sumAndReverse(const unsigned char* in, int inSize, unsigned char* out, int outSize) {
    if (!in || !out) return -1;
    int sum = 0;
    for (int i = 0; i < inSize; ++i) sum += in[i];
    for (int i = 0; i < inSize && i < outSize; ++i) out[i] = in[inSize - 1 - i];
    return sum;
}

__attribute__((stdcall)) int sum_stdcall(const unsigned char* in, int inSize, unsigned char* out, int outSize) {
    return sumAndReverse(in, inSize, out, outSize);
}

int sum_cdecl(const unsigned char* in, int inSize, unsigned char* out, int outSize) {
    return sumAndReverse(in, inSize, out, outSize) + 1000;
}
