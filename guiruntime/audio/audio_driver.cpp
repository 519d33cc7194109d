/*
 * Keeps the one audio driver module and turns sound files into resources that the module holds.
 */
#include "guiruntime/audio/audio_driver.h"

#include "guiruntime/module/module_table.h"

KRAudioDriver::KRAudioDriver() {
    init("KRAudioDriver", "Audio", "Native");
}

bool KRAudioDriver::startup() {
    engine.close();
    return true;
}

void KRAudioDriver::shutdown() {
    engine.close();
}

KRSound* KRAudioDriver::loadSound(const std::string& file) {
    host::audio::Sample* sample = engine.loadSample(file, false);
    if (!sample) return nullptr;
    // The kit is dereferenced only once a sample has loaded; a failed load has already returned
    // null and added no resource.
    auto* sound = new KRSound(*engine.kit(), sample);
    addResource(sound);
    return sound;
}

KRAudioDriver& audioDriver() {
    static KRAudioDriver driver;
    return driver;
}

KRModule& audioDriverModule() {
    return audioDriver();
}
