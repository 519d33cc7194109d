#pragma once
// MPEG audio files (layers 1 to 3: .mp1, .mp2, .mp3) through libmpg123, with
// its messages switched off: the library would otherwise write notes on
// damaged or cut files to the program's stderr.
#include <memory>

#include "hostlayer/audio/decoder.h"

namespace host::audio {

// Whether the file starts with an MPEG audio frame or an ID3v2 tag.
bool startsWithMpegAudio(int fd);

// A decoder over the open file, which it takes; null (the file closed)
// when no frame decodes to a format it can play.
std::unique_ptr<Decoder> openMpegDecoder(int fd);

}  // namespace host::audio
