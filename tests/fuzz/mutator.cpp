/*
 * Builds damaged inputs by copying a seed and applying one to four random edits, each to the
 * result of the one before. A single 64-bit state drives every choice, so adding, removing or
 * reordering a draw changes all later output. An edit can leave the buffer empty, so each one
 * checks the size before it picks a position.
 */
#include "tests/fuzz/mutator.h"

#include <algorithm>

namespace {

// Values that break size arithmetic: zero, one, sign edges, all ones.
constexpr uint32_t kExtremes[] = {0,          1,          0x7F,       0x80,       0xFF,       0x7FFF,
                                  0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                  0xFFFFFFFE, 0x40000000, 0x3FFF,     0x4000};

}  // namespace

// The state must never be zero, which these shifts would keep at zero; the constructor sets the
// lowest bit to rule that out.
uint64_t Mutator::next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
}

uint32_t Mutator::below(uint32_t n) {
    return static_cast<uint32_t>(next() >> 32) % n;
}

void Mutator::truncate(std::vector<uint8_t>& b) {
    if (!b.empty()) b.resize(below(static_cast<uint32_t>(b.size())));
}

void Mutator::flipBits(std::vector<uint8_t>& b) {
    if (b.empty()) return;
    const uint32_t flips = 1 + below(8);
    for (uint32_t i = 0; i < flips; ++i) b[below(static_cast<uint32_t>(b.size()))] ^= uint8_t(1u << below(8));
}

// Headers hold most length and count fields: half the writes land in the
// first 256 bytes.
void Mutator::extremeField(std::vector<uint8_t>& b) {
    const uint32_t width = 1u << below(3);  // 1, 2 or 4 bytes
    if (b.size() < width) return;
    // Counts the starts at which the whole field fits: 10 bytes and width 4 give 7, so at is 0 to
    // 6.
    const uint32_t span = static_cast<uint32_t>(b.size() - width + 1);
    const uint32_t at = below(2) ? below(std::min<uint32_t>(span, 256)) : below(span);
    uint32_t v = kExtremes[below(sizeof kExtremes / sizeof kExtremes[0])];
    if (below(4) == 0) v = static_cast<uint32_t>(next());
    const bool bigEndian = below(2);
    for (uint32_t i = 0; i < width; ++i) {
        // A 2-byte 0x7FFF is written 7F FF big-endian, FF 7F little-endian; wider values lose
        // their high bytes.
        const uint32_t shift = 8 * (bigEndian ? width - 1 - i : i);
        b[at + i] = static_cast<uint8_t>(v >> shift);
    }
}

void Mutator::repeatRun(std::vector<uint8_t>& b) {
    if (b.empty() || b.size() > (8u << 20)) return;
    const uint32_t at = below(static_cast<uint32_t>(b.size()));
    const uint32_t len = 1 + below(std::min<uint32_t>(static_cast<uint32_t>(b.size() - at), 4096));
    // Copied out first, because insert may move the buffer and must not read from it.
    const std::vector<uint8_t> run(b.begin() + at, b.begin() + at + len);
    const uint32_t times = 1 + below(16);
    for (uint32_t i = 0; i < times; ++i) b.insert(b.begin() + at, run.begin(), run.end());
}

void Mutator::dropRun(std::vector<uint8_t>& b) {
    if (b.empty()) return;
    const uint32_t at = below(static_cast<uint32_t>(b.size()));
    // Capped by the bytes left after at, so the erase stays in range.
    const uint32_t len = 1 + below(std::min<uint32_t>(static_cast<uint32_t>(b.size() - at), 4096));
    b.erase(b.begin() + at, b.begin() + at + len);
}

std::vector<uint8_t> Mutator::mutate(const std::vector<uint8_t>& seed) {
    std::vector<uint8_t> b = seed;
    const uint32_t count = 1 + below(4);
    for (uint32_t i = 0; i < count; ++i) {
        switch (below(10)) {
        case 0: case 1: truncate(b); break;
        case 2: case 3: case 4: flipBits(b); break;
        case 5: case 6: case 7: extremeField(b); break;
        case 8: repeatRun(b); break;
        default: dropRun(b); break;
        }
    }
    return b;
}
