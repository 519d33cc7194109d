#pragma once
// Movie and music files for the tests, made in a folder by Debian's ffmpeg
// and by hand, and the real MPEG files of a Debian package.
#include <cstdint>
#include <string>
#include <vector>

// Writes into `dir`:
//   four.avi    four 64 x 48 frames at 25 a second: red, green, blue, white
//   tone.avi    25 grey 64 x 48 frames with a 1 kHz sine sound track (MP2), 1 s
//   silent.avi  10 frames, no sound track
//   tone.wma    1 kHz sine, 1 s (WMA v2 in ASF); tone.asf the same bytes
//   tone.raw    1 kHz sine, 1 s, 16-bit signed little-endian stereo, 44100 Hz
//   tone.mp3    750 Hz sine, 1 s, 44100 Hz mono MP3 (by the lame encoder);
//               cut.mp3 its first 6000 bytes
//   song.mid    one note, A4 (440 Hz) on a flute for 1 s
//   tracks.mid  five tracks, each on its own channel and instrument, one
//               after another: track k plays A4 from 0.5 k s for 0.4 s
// and damaged or foreign ones: empty.avi, junk.avi (noise), cut.avi (the
// headers cut off), notes.txt, huge.y4m (a valid YUV4MPEG2 movie 30000
// pixels wide), empty.wma, junk.wma, cut.wma, empty.raw, junk.mid (a
// valid header, then noise), cut.mid (the note's track cut off).
void writeMediaFixtures(const std::string& dir);

// Writes into `dir` as `name` a movie of four solid `width` x `height`
// frames at 25 a second, red, green, blue and white, with a 1 kHz sine sound
// track (MP2) as long as they are when `withSound`.
void writeSolidFramesMovie(const std::string& dir, const std::string& name, int width, int height, bool withSound);

// The bytes of song.mid.
std::vector<uint8_t> oneNoteMidiSong();

// One folder of these fixtures for the whole test process.
const std::string& mediaFixtureDir();

// The folder usr/share/xine of the xine-ui package, fetched and unpacked
// afresh once per test process: skins/xine-ui_logo.mpg (MPEG-2, 600 x 450)
// and visuals/default.mpv (MPEG-1, 384 x 288). Empty, with a test failure,
// when the package cannot be had.
std::string xineMediaDir();
