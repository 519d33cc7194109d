/*
 * Starts decoders as kit streams and files each under a new id. The ids come from one counter
 * shared by every set, so closing an id from another set finds nothing. A stream that gets no
 * channel is closed at once.
 */
#include "hostlayer/audio/track_set.h"

#include "hostlayer/audio/audio_kit.h"
#include "hostlayer/audio/decoder.h"

namespace host::audio {

namespace {

int lastTrack = 0;

}  // namespace

int TrackSet::play(AudioKit& kit, std::unique_ptr<Decoder> decoder) {
    Stream* stream = decoder ? kit.openStream(std::move(decoder)) : nullptr;
    if (!stream) return 0;
    if (kit.playStream(stream) == kNoChannel) {
        kit.closeStream(stream);
        return 0;
    }
    tracks_[++lastTrack] = stream;
    return lastTrack;
}

void TrackSet::close(AudioKit& kit, int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    kit.closeStream(it->second);
    tracks_.erase(it);
}

void TrackSet::closeAll(AudioKit& kit) {
    for (const auto& [id, stream] : tracks_) kit.closeStream(stream);
    tracks_.clear();
}

}  // namespace host::audio
