#pragma once
// Writes 16-bit stereo frames at the mixing rate to a WAV file; the sizes in
// the header are filled in when it closes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace host::audio {

class WavWriter {
public:
    static WavWriter* create(const std::string& path);  // null when it cannot be written
    ~WavWriter();
    void write(const int16_t* frames, int count);

private:
    explicit WavWriter(FILE* file) : file_(file) {}
    void writeHeader();

    FILE* file_;
    uint32_t frames_ = 0;
};

}  // namespace host::audio
