/*
 * Opens an SDL playback device at the mixing rate and lets SDL's audio thread pull 16-bit stereo
 * frames through the stored render function. Opening tries the drivers in SDL's order until one
 * yields a device, then unpauses it, since SDL opens devices paused. The destructor closes the
 * device, which ends the callbacks, before it shuts SDL audio down.
 */
#include "hostlayer/audio/sdl_output.h"

#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hostlayer/audio/audio_types.h"

namespace host::audio {

namespace {

bool hasAlsaPlayback() {
    DIR* dir = opendir("/dev/snd");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "pcm", 3) == 0) found = true;
    closedir(dir);
    return found;
}

// Drivers worth trying on this machine. Without sound hardware the ALSA
// and sndio libraries print their failures to stderr, so they and OSS are
// skipped when the devices are missing; the dummy driver then plays in real
// time to nowhere.
bool worthTrying(const char* driver) {
    if (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "disk")) return false;
    if (!std::strcmp(driver, "alsa") || !std::strcmp(driver, "sndio")) return hasAlsaPlayback();
    if (!std::strcmp(driver, "dsp")) return access("/dev/dsp", W_OK) == 0;
    return true;
}

SDL_AudioDeviceID openDevice(SDL_AudioSpec& want) {
    SDL_AudioSpec have;
    // With no changes allowed, SDL converts to the hardware's format itself, so the callback gets
    // exactly the format asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return id;
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(Render render) {
    auto output = std::unique_ptr<SdlOutput>(new SdlOutput(0, std::move(render)));
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlOutput::callback;
    want.userdata = output.get();

    SDL_AudioDeviceID id = 0;
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // A driver set in the environment is left to SDL; if it fails, neither the loop nor the dummy
    // driver below is tried.
    if (chosen && *chosen) {
        if (SDL_AudioInit(nullptr) == 0) id = openDevice(want);
    } else {
        const int count = SDL_GetNumAudioDrivers();
        for (int i = 0; i < count && !id; ++i) {
            const std::string driver = SDL_GetAudioDriver(i);
            if (!worthTrying(driver.c_str()) || SDL_AudioInit(driver.c_str()) != 0) continue;
            id = openDevice(want);
            if (!id) SDL_AudioQuit();
        }
        if (!id && SDL_AudioInit("dummy") == 0) id = openDevice(want);
    }
    // The output is destroyed here with device 0, and its destructor's SDL_AudioQuit undoes an
    // init that led to no device.
    if (!id) return nullptr;
    output->device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return output;
}

SdlOutput::~SdlOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_AudioQuit();
}

void SdlOutput::callback(void* self, uint8_t* stream, int bytes) {
    // A frame is two 16-bit samples, so a buffer of 4096 bytes asks for 1024 frames.
    static_cast<SdlOutput*>(self)->render_(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

}  // namespace host::audio
