#pragma once
// Mutations of a seed file as an attacker would make them: cuts, bit flips,
// extreme values written over length and count fields, and repeated or
// dropped runs of bytes. Deterministic for a given generator seed.
#include <cstdint>
#include <vector>

class Mutator {
public:
    explicit Mutator(uint64_t seed) : state_(seed | 1) {}

    // A mutated copy of `seed`: one to four mutations stacked.
    std::vector<uint8_t> mutate(const std::vector<uint8_t>& seed);

    uint32_t below(uint32_t n);  // 0..n-1, n > 0

private:
    uint64_t next();
    void truncate(std::vector<uint8_t>& b);
    void flipBits(std::vector<uint8_t>& b);
    void extremeField(std::vector<uint8_t>& b);
    void repeatRun(std::vector<uint8_t>& b);
    void dropRun(std::vector<uint8_t>& b);

    uint64_t state_;
};
