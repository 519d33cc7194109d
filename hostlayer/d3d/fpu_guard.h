#pragma once
// The system's libraries on i386 (Mesa among them) compute on the x87 at its
// default precision. A running program keeps the unit at 24 bits, so every
// call into them sets the default control word and restores the program's.
namespace host::d3d {

class DefaultFpu {
public:
    DefaultFpu() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        const unsigned short standard = 0x037F;
        asm volatile("fldcw %0" : : "m"(standard));
    }
    ~DefaultFpu() { asm volatile("fldcw %0" : : "m"(saved_)); }
    DefaultFpu(const DefaultFpu&) = delete;
    DefaultFpu& operator=(const DefaultFpu&) = delete;

private:
    unsigned short saved_;
};

}  // namespace host::d3d
