#pragma once
// The main sound stream of a media file (a .wma or .asf stream, a movie's
// sound track) decoded for the audio kit: 16-bit stereo at the mixing rate.
#include <memory>
#include <string>

#include "hostlayer/audio/decoder.h"

namespace host::movie {

// Null when the file cannot be opened or has no sound stream that decodes.
std::unique_ptr<audio::Decoder> openMediaSoundDecoder(const std::string& path);

}  // namespace host::movie
