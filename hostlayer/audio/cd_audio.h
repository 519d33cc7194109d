#pragma once
// Audio tracks of a CD, read from the drive while they play (libcdio).
//
// The drive is the one named by the environment variable KORVO_CD_DEVICE: a
// device node, or a disc image that libcdio opens like a drive (the CUE
// sheet of a BIN image); unset or empty, the system's default CD drive.
#include <memory>

#include "hostlayer/audio/decoder.h"

namespace host::audio {

enum class CdPlayMode {
    Once,        // the track, then the end
    Looped,      // the track over and over
    Continuing,  // the track and every audio track after it to the end of the disc
};

// A decoder of the track's digital audio: stereo 16-bit at 44100 Hz. The
// drive is named now but opened by the first read and used on a thread of
// the drive's own, shared by all plays of that drive, so a drive that is
// slow to answer never holds up the caller: a read that it has not answered
// within a few milliseconds is not ready (Decoder::kNotReady), and closing
// the decoder's source (Decoder::cancel) never waits for it. A drive that
// never answers keeps one thread, and later plays of it stay silent. No
// drive, no disc, no such audio track or no thread for the drive: the
// decoder ends at once.
std::unique_ptr<Decoder> openCdTrackDecoder(int track, CdPlayMode mode);

}  // namespace host::audio
