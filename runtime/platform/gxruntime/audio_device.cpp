// Opening and closing the audio object of the platform runtime.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "runtime/platform/audio/gxaudio.h"

gxAudio* gxRuntime::openAudio(int flags) {
    if (audio_) return nullptr;
    std::unique_ptr<host::audio::AudioKit> kit = host::audio::AudioKit::open();
    if (!kit) return nullptr;
    audio_ = new gxAudio(this, std::move(kit));
    return audio_;
}

void gxRuntime::closeAudio(gxAudio* audio) {
    if (!audio || audio != audio_) return;
    delete audio_;
    audio_ = nullptr;
}
