#pragma once
// Sound tracks of movies: streams that play at once until their owner
// closes them. Ids (0 when nothing plays) are never used again in the
// process, so an id kept past the set's kit closes nothing.
#include <map>
#include <memory>

namespace host::audio {

class AudioKit;
class Decoder;
class Stream;

class TrackSet {
public:
    int play(AudioKit& kit, std::unique_ptr<Decoder> decoder);
    void close(AudioKit& kit, int track);
    void closeAll(AudioKit& kit);

private:
    std::map<int, Stream*> tracks_;
};

}  // namespace host::audio
