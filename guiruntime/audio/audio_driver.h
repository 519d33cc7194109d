#pragma once
// The audio driver of Launcher: the module that holds the audio engine
// (shared/sound/audio_engine.h) while a program runs, with the program's
// sounds as its resources.
//
// Channel handles: a value > 0 is a kit channel id (its voice in the low
// 13 bits, a reuse count above them, so an id kept after its voice was
// reused reaches nothing); a song is its index | 0x80000000, for up to
// 4096 songs; 0 is failure.
#include <cstdint>
#include <string>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/object/krresource.h"
#include "shared/sound/audio_engine.h"
#include "shared/sound/sound_sample.h"

class KRSound final : public KRResource, public SoundSample {
public:
    KRSound(host::audio::AudioKit& kit, host::audio::Sample* sample) : SoundSample(kit, sample) {}
};

class KRAudioDriver final : public KRModule {
public:
    static constexpr int kSongSlots = 0x1000;
    static constexpr uint32_t kSongFlag = 0x80000000u;

    KRAudioDriver();
    // The kit opens on first use, so that a program without sound never
    // starts the sound device.
    bool startup() override;
    // Sounds, the module's resources, are gone by now.
    void shutdown() override;

    KRSound* loadSound(const std::string& file);

    AudioEngine engine{kSongSlots};
};

KRAudioDriver& audioDriver();
