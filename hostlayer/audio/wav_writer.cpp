/*
 * Writes 16-bit stereo PCM at the mixing rate to a WAV file. A header goes out first to reserve
 * its 44 bytes, and frames are appended behind it while their count is kept. The destructor seeks
 * back and writes the header again with the final sizes, so the caller must delete the writer to
 * finish the file.
 */
#include "hostlayer/audio/wav_writer.h"

#include "hostlayer/audio/audio_types.h"

namespace host::audio {

namespace {

void put16(uint8_t*& p, uint32_t v) {
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t*& p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p, v >> 16);
}

void putTag(uint8_t*& p, const char* tag) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(tag[i]);
}

}  // namespace

WavWriter* WavWriter::create(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    WavWriter* writer = new WavWriter(file);
    writer->writeHeader();
    return writer;
}

WavWriter::~WavWriter() {
    std::fflush(file_);
    std::fseek(file_, 0, SEEK_SET);
    writeHeader();
    std::fclose(file_);
}

void WavWriter::writeHeader() {
    uint8_t header[44];
    uint8_t* p = header;
    const uint32_t dataBytes = frames_ * 4;
    putTag(p, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 1000 frames give 4000 data bytes
    // and 4036 here.
    put32(p, 36 + dataBytes);
    putTag(p, "WAVE");
    putTag(p, "fmt ");
    put32(p, 16);
    put16(p, 1);  // PCM
    put16(p, 2);  // stereo
    put32(p, kMixRate);
    put32(p, kMixRate * 4);
    put16(p, 4);
    put16(p, 16);
    putTag(p, "data");
    put32(p, dataBytes);
    std::fwrite(header, 1, sizeof header, file_);
}

void WavWriter::write(const int16_t* frames, int count) {
    // WAV data is little-endian, as is this machine.
    std::fwrite(frames, 4, static_cast<size_t>(count), file_);
    frames_ += static_cast<uint32_t>(count);
}

}  // namespace host::audio
