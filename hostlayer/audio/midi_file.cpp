/*
 * Vets a song's bytes before synthesis: standardMidiFile strips a RIFF wrapper, then
 * hasWholeTracks walks the chunks and hands each track body to a TrackReader, which steps over the
 * events without interpreting them. Lengths are compared with the bytes left before they are used,
 * so damaged input gives an empty vector or false.
 */
#include "hostlayer/audio/midi_file.h"

#include <cstring>

namespace host::audio {

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// Reads events from [at, end).
class TrackReader {
public:
    TrackReader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}

    // Whether the events are well formed up to an end-of-track event.
    bool whole() {
        uint8_t running = 0;
        for (;;) {
            uint32_t delta;
            if (!number(delta) || at_ == end_) return false;
            uint8_t status = *at_;
            if (status < 0x80) {
                // Running status: a data byte here reuses the last channel status, and at_ stays
                // put so that the byte is read as data below.
                if (!running) return false;  // data with no status to run on
                status = running;
            } else {
                ++at_;
            }
            if (status < 0xF0) {
                running = status;
                // The mask folds 0xC0 and 0xD0 together: 0xD5 gives 0xC0, one byte; 0x95 gives
                // 0x80, two.
                const int data = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure: one
                for (int i = 0; i < data; ++i)
                    if (at_ == end_ || *at_++ >= 0x80) return false;
            } else if (status == 0xF0 || status == 0xF7) {
                // System exclusive and meta events end running status, so the next event must
                // bring its own.
                running = 0;
                if (!skipBlock()) return false;
            } else if (status == 0xFF) {
                running = 0;
                if (at_ == end_) return false;
                const uint8_t type = *at_++;
                if (!skipBlock()) return false;
                // Bytes after the end-of-track event are ignored, even inside the chunk.
                if (type == 0x2F) return true;
            } else {
                return false;
            }
        }
    }

private:
    // A variable-length number: at most four bytes of seven bits.
    bool number(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_ == end_) return false;
            const uint8_t b = *at_++;
            // Most significant group first: 0x81 0x48 gives 1 * 128 + 72 = 200.
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }

    // A length, then that many bytes.
    bool skipBlock() {
        uint32_t length;
        if (!number(length) || length > static_cast<size_t>(end_ - at_)) return false;
        at_ += length;
        return true;
    }

    const uint8_t* at_;
    const uint8_t* end_;
};

}  // namespace

std::vector<uint8_t> standardMidiFile(const std::vector<uint8_t>& b) {
    if (b.size() >= 14 && std::memcmp(b.data(), "MThd", 4) == 0) return b;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "RMID", 4) != 0) return {};
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t length = le32(&b[at + 4]);
        if (length > b.size() - at - 8) return {};
        if (std::memcmp(&b[at], "data", 4) == 0) return {b.begin() + at + 8, b.begin() + at + 8 + length};
        // RIFF pads odd chunks to an even offset; a length of 5 advances 14 bytes.
        at += 8 + length + (length & 1);
    }
    return {};
}

bool hasWholeTracks(const std::vector<uint8_t>& f) {
    if (f.size() < 14 || std::memcmp(f.data(), "MThd", 4) != 0) return false;
    const uint32_t headerLength = be32(&f[4]);
    const int tracks = f[10] << 8 | f[11];
    const int division = f[12] << 8 | f[13];
    if (headerLength < 6 || headerLength > f.size() - 8 || tracks == 0 || division == 0) return false;
    int found = 0;
    for (size_t at = 8 + headerLength; found < tracks;) {
        // at never passes the file's size, so the subtraction cannot wrap.
        if (f.size() - at < 8) return false;
        const size_t length = be32(&f[at + 4]);
        if (length > f.size() - at - 8) return false;
        const uint8_t* body = &f[at + 8];
        if (std::memcmp(&f[at], "MTrk", 4) == 0) {
            if (!TrackReader(body, body + length).whole()) return false;
            ++found;
        }
        // Chunks of other types are skipped without counting as tracks.
        at += 8 + length;
    }
    return true;
}

}  // namespace host::audio
