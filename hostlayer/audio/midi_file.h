#pragma once
// Checks on MIDI files before they reach the synthesiser, which would play
// a damaged file's readable part and skip the rest without a word.
#include <cstdint>
#include <vector>

namespace host::audio {

// The standard MIDI file in `bytes`: all of them when they start with its
// header, else the data chunk of a RIFF RMID wrapper; empty when neither.
std::vector<uint8_t> standardMidiFile(const std::vector<uint8_t>& bytes);

// Whether the file holds every track its header counts, each within the
// file, made of well-formed events and closed by an end-of-track event.
bool hasWholeTracks(const std::vector<uint8_t>& file);

}  // namespace host::audio
