#pragma once
// Library code (codecs, renderers) expects the x87 unit in its default state:
// 64-bit precision, every exception masked. A running program keeps it at
// 24-bit precision, so calls into such libraries switch for their duration.
namespace host {

class DefaultFpuControl {
public:
    DefaultFpuControl() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        const unsigned short standard = 0x037F;
        asm volatile("fldcw %0" : : "m"(standard));
    }
    ~DefaultFpuControl() { asm volatile("fldcw %0" : : "m"(saved_)); }

    DefaultFpuControl(const DefaultFpuControl&) = delete;
    DefaultFpuControl& operator=(const DefaultFpuControl&) = delete;

private:
    unsigned short saved_;
};

}  // namespace host
