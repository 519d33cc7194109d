#pragma once
// The x87 unit runs at 24-bit precision while a program runs. The C library's
// maths routines on i386 compute on the x87 and rely on its full precision, so
// the commands that call them switch to it for the call and back afterwards.
class FullFpuPrecision {
public:
    FullFpuPrecision() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        unsigned short full = static_cast<unsigned short>(saved_ | 0x0300);
        asm volatile("fldcw %0" : : "m"(full));
    }
    ~FullFpuPrecision() { asm volatile("fldcw %0" : : "m"(saved_)); }

    FullFpuPrecision(const FullFpuPrecision&) = delete;
    FullFpuPrecision& operator=(const FullFpuPrecision&) = delete;

private:
    unsigned short saved_;
};
