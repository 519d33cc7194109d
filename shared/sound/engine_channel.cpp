/*
 * Sends each channel command to the kit's music calls when `music` is set, and otherwise to its
 * voice calls with `id`. The engine's kit must be open by then.
 */
#include "shared/sound/engine_channel.h"

#include "hostlayer/audio/levels.h"

void EngineChannel::stop() const {
    // A voice is stopped through the engine, not the kit, because the engine holds the record of
    // its stream.
    if (music)
        engine.kit()->stopMusic(music);
    else
        engine.stopVoice(id);
}

void EngineChannel::setPaused(bool paused) const {
    if (music)
        engine.kit()->setMusicPaused(music, paused);
    else
        engine.kit()->setPaused(id, paused);
}

void EngineChannel::setPitch(int hz) const {
    if (!music) engine.kit()->setFrequency(id, hz);
}

void EngineChannel::setVolume(float volume) const {
    const int level = host::audio::volumeToKit(volume);
    if (music)
        engine.kit()->setMusicVolume(music, level);
    else
        engine.kit()->setVolume(id, level);
}

void EngineChannel::setPan(float pan) const {
    if (!music) engine.kit()->setPan(id, host::audio::panToKit(pan));
}

bool EngineChannel::isPlaying() const {
    return music ? !engine.kit()->isMusicFinished(music) : engine.kit()->isPlaying(id);
}
