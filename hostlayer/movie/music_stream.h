#pragma once
// Streamed music files of the sound commands: the decoder that each kind of
// file name calls for. Both runtimes open their music streams here.
#include <memory>
#include <string>

#include "hostlayer/audio/decoder.h"

namespace host::movie {

// The stream extension (".raw", ".wav", ".mp2", ".mp3", ".ogg", ".wma" or
// ".asf") that stands last in `name`, wherever it stands; empty when the
// name has none. The test is case-sensitive.
std::string streamExtension(const std::string& name);

// The decoder for the music file at `path` whose name carries `extension`:
// media containers (.wma, .asf) through FFmpeg, .raw as headerless 16-bit
// stereo at the mixing rate, anything else by the sound-file decoders.
// Null when the file does not decode so.
std::unique_ptr<audio::Decoder> openMusicStreamDecoder(const std::string& path, const std::string& extension);

}  // namespace host::movie
