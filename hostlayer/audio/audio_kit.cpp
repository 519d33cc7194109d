/*
 * Plays samples from memory and longer sounds through ring sources that a decode thread fills, all
 * as voices of one mixer. A play copies its settings into a free voice and returns an id; later
 * calls find the voice by that id under Impl's lock. Frames leave by one of two paths: the
 * device's callback renders them, or in capture mode the calling thread waits for the rings and
 * renders into a WAV file. Closing a stream or song must wait for the decode thread before the
 * delete.
 */
#include "hostlayer/audio/audio_kit.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "hostlayer/audio/mixer.h"
#include "hostlayer/audio/sdl_output.h"
#include "hostlayer/audio/wav_writer.h"

namespace host::audio {

class Sample {
public:
    // Voices point at this data, so freeSample() has to silence them before it goes.
    std::unique_ptr<SampleData> data;
    SampleDefaults defaults;
    bool loop = false;
    bool spatial = false;
};

// A streamed file or a tracker module: a ring source and the voice that
// plays it.
class Stream {
public:
    explicit Stream(std::unique_ptr<Decoder> decoder) : source(std::move(decoder)) {}
    RingSource source;
    ChannelId channel = kNoChannel;
    int volume = 255;
};

// Kept in a set of its own and deleted as Music, since Stream has no virtual destructor.
class Music : public Stream {
public:
    using Stream::Stream;
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCaptureStep = kMixRate / 100;  // 10 ms
constexpr int kDecodeChunk = 2048;            // frames
// A decoder that was not ready (a drive) is asked again after this.
constexpr std::chrono::milliseconds kRetryNotReady{10};
// Capture mode waits this long for a decoder that is not ready, then mixes
// without it: a drive that never answers is heard as silence.
constexpr std::chrono::seconds kGiveUpNotReady{2};
constexpr int kIndexBits = 13;
// An id has 13 index bits and 18 generation bits, so generations run from 1 to 262143. The largest
// id, (262143 << 13) | 8191, is 2147483647, which keeps the sign bit clear.
constexpr uint32_t kGenerations = (1u << (31 - kIndexBits)) - 1;
// voiceIndex() masks with kVoiceCount - 1 while find() shifts by kIndexBits; the two must split an
// id at the same bit.
static_assert(kVoiceCount == 1 << kIndexBits);

}  // namespace

struct AudioKit::Impl {
    // Guards the voices, the source list and the ring sources' state. It is not held during
    // decoder reads and rewinds; a source's busy flag marks those.
    std::mutex lock;
    std::condition_variable work;   // wakes the decode thread
    std::condition_variable ready;  // a source was filled or released
    Mixer mixer;
    std::vector<RingSource*> sources;
    std::set<Sample*> samples;
    std::set<Stream*> streams;
    std::set<Music*> musics;
    uint32_t generation = 0;
    bool quit = false;
    std::thread decodeThread;
    std::unique_ptr<SdlOutput> device;
    std::unique_ptr<WavWriter> capture;
    std::vector<int16_t> captureFrames;

    // Started in the body, once the members are constructed, because decodeLoop() uses them at
    // once.
    Impl() { decodeThread = std::thread([this] { decodeLoop(); }); }

    ~Impl() {
        device.reset();  // no more callbacks
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
            // A read may be under way outside the lock; cancelling lets it return so that the join
            // can finish. The sources are deleted only after the join.
            for (RingSource* s : sources) s->decoder->cancel();
        }
        work.notify_all();
        decodeThread.join();
        for (Sample* s : samples) delete s;
        for (Stream* s : streams) delete s;
        for (Music* m : musics) delete m;
    }

    // The caller holds the lock for as long as it uses the result. Id 8195 is voice 3 of
    // generation 1; once that voice is reused as generation 2 its id is 16387, and 8195 finds
    // nothing.
    Voice* find(ChannelId id) {
        if (id < 0) return nullptr;
        Voice& v = mixer.voices()[voiceIndex(id)];
        return v.active && v.generation == static_cast<uint32_t>(id) >> kIndexBits ? &v : nullptr;
    }

    // Takes the lowest free voice; kNoChannel when all are sounding.
    ChannelId start(const Voice& setup) {
        auto& voices = mixer.voices();
        for (int i = 0; i < kVoiceCount; ++i) {
            if (voices[i].active) continue;
            // Wraps from 262143 to 1, so 0 is never given out.
            generation = generation % kGenerations + 1;
            // The copy replaces the whole voice, so generation and active must be set after it.
            voices[i] = setup;
            voices[i].generation = generation;
            voices[i].active = true;
            return static_cast<ChannelId>((generation << kIndexBits) | i);
        }
        return kNoChannel;
    }

    void stopVoice(ChannelId id) {
        if (Voice* v = find(id)) v->active = false;
    }

    // Called with the lock held. The old voice is stopped first so that two voices never drain one
    // ring. When no voice is free, the channel becomes kNoChannel.
    ChannelId startSource(Stream& s, bool paused = false) {
        stopVoice(s.channel);
        s.source.restart();
        Voice setup;
        setup.paused = paused;
        setup.ring = &s.source;
        setup.frequency = std::clamp(s.source.rate, kMinFrequency, kMaxFrequency);
        setup.volume = s.volume;
        s.channel = start(setup);
        work.notify_one();
        return s.channel;
    }

    // Decoding starts here, before any play, so a newly opened source can already have frames when
    // its voice starts.
    void addSource(RingSource& source) {
        std::lock_guard<std::mutex> hold(lock);
        sources.push_back(&source);
        source.restart();
        work.notify_one();
    }

    // Stops the source's voice and waits until the decode thread lets go of
    // it, which a cancelled decoder does at once.
    void removeSource(Stream& s) {
        std::unique_lock<std::mutex> hold(lock);
        stopVoice(s.channel);
        // Keeps decodeLoop() from picking the source again. The wait below gives up the lock,
        // which the decode thread needs to clear busy.
        s.source.closing = true;
        s.source.decoder->cancel();
        ready.wait(hold, [&] { return !s.source.busy; });
        // The decode loop's next index may now lie past the end; its modulo brings it back into
        // range.
        sources.erase(std::find(sources.begin(), sources.end(), &s.source));
    }

    // The decode thread: keeps every ring source topped up. The disk and the
    // module renderer are used outside the lock.
    void decodeLoop() {
        std::vector<int16_t> buffer(kDecodeChunk * 2);
        size_t next = 0;
        std::unique_lock<std::mutex> hold(lock);
        while (!quit) {
            const Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> retry;  // the next decoder that was not ready
            RingSource* source = nullptr;
            for (size_t i = 0; i < sources.size() && !source; ++i) {
                RingSource* s = sources[(next + i) % sources.size()];
                // A source at its end is picked again only for a rewind, a full ring only once it
                // has space or a rewind.
                if (s->busy || s->closing || !(s->rewindPending || (!s->eof && s->space() > 0))) continue;
                if (s->retryAt > now) {
                    // Keeps the earliest retry: with sources due in 4 ms and 9 ms, the thread
                    // sleeps 4 ms unless it is notified sooner.
                    retry = std::min(retry.value_or(s->retryAt), s->retryAt);
                    continue;
                }
                source = s;
                // The next search starts behind the chosen source, so one hungry source cannot
                // starve the others. With three sources, next 1 and i 1, source 2 is chosen and
                // next becomes 0.
                next = (next + i + 1) % sources.size();
            }
            if (!source) {
                if (retry)
                    work.wait_until(hold, *retry);
                else
                    work.wait(hold);
                continue;
            }
            source->busy = true;
            const uint32_t serial = source->serial;
            // Cleared before the lock is released, so a rewind requested during the read stays
            // pending for the next round.
            const bool rewind = std::exchange(source->rewindPending, false);
            const bool looping = source->looping;
            const int want = static_cast<int>(std::min<uint32_t>(source->space(), kDecodeChunk));
            hold.unlock();

            bool ok = !rewind || source->decoder->rewind();
            source->decoder->setLooping(looping);
            // A failed rewind counts as a read of nothing, which ends the source below.
            const int got = ok ? source->decoder->read(buffer.data(), want) : 0;

            hold.lock();
            source->busy = false;
            if (got == Decoder::kNotReady) {
                source->retryAt = Clock::now() + kRetryNotReady;
                // Only the first refusal sets the time, so the capture's patience runs from there
                // and not from the latest retry.
                if (!source->waitingSince) source->waitingSince = Clock::now();
            } else {
                source->waitingSince.reset();
                // Frames read before a restart that came in meanwhile are dropped, and so is their
                // end of file; otherwise old sound would open the new play.
                if (source->serial == serial && !source->rewindPending) {
                    source->push(buffer.data(), static_cast<uint32_t>(got));
                    if (got == 0) source->eof = true;
                }
            }
            // Wakes both removeSource(), which waits for busy to clear, and waitForSources(),
            // which waits for frames or the end.
            ready.notify_all();
        }
    }

    // Capture mode mixes deterministically: before a block, wait until every
    // sounding ring voice has the frames it needs or its source has ended,
    // or until its decoder has not been ready for kGiveUpNotReady.
    void waitForSources(std::unique_lock<std::mutex>& hold, int frames) {
        for (Voice& v : mixer.voices()) {
            if (!v.active || v.paused || !v.ring) continue;
            RingSource& r = *v.ring;
            const uint32_t need = mixer.ringFramesNeeded(v, frames);
            while (r.available() < need && !r.eof && !quit) {
                work.notify_one();
                if (!r.waitingSince) {
                    // No time limit is needed here: the decode thread signals after each read, and
                    // a refusal sets waitingSince.
                    ready.wait(hold);
                    continue;
                }
                const Clock::time_point giveUp = *r.waitingSince + kGiveUpNotReady;
                // The limit counts from the first refusal, so once it has passed, later blocks do
                // not wait again until the decoder answers and clears waitingSince.
                if (Clock::now() >= giveUp) break;
                ready.wait_until(hold, giveUp);
            }
        }
    }

    void renderDevice(int16_t* out, int frames) {
        {
            std::lock_guard<std::mutex> hold(lock);
            mixer.render(out, frames);
        }
        // Mixing may have made room in the rings, so the decode thread looks again.
        work.notify_one();
    }

    void renderCapture(int frames) {
        std::unique_lock<std::mutex> hold(lock);
        while (frames > 0) {
            // 10000 frames are mixed as 4096, 4096 and 1808, so each wait asks the rings for one
            // block at most.
            const int block = std::min(frames, 4096);
            captureFrames.resize(static_cast<size_t>(block) * 2);
            waitForSources(hold, block);
            mixer.render(captureFrames.data(), block);
            capture->write(captureFrames.data(), block);
            frames -= block;
        }
        work.notify_one();
    }

};

AudioKit::AudioKit(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioKit::~AudioKit() = default;

std::unique_ptr<AudioKit> AudioKit::open() {
    const char* capture = std::getenv("KORVO_AUDIO_CAPTURE");
    // An empty value counts as unset.
    if (capture && *capture) return openCapture(capture);
    return openDevice();
}

std::unique_ptr<AudioKit> AudioKit::openCapture(const std::string& wavPath) {
    std::unique_ptr<WavWriter> writer(WavWriter::create(wavPath));
    if (!writer) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->capture = std::move(writer);
    return std::unique_ptr<AudioKit>(new AudioKit(std::move(impl)));
}

std::unique_ptr<AudioKit> AudioKit::openDevice() {
    auto impl = std::make_unique<Impl>();
    Impl* raw = impl.get();
    // The callback holds the Impl, whose address stays the same when its owner moves into the
    // AudioKit. ~Impl() drops the device before anything the callback uses.
    impl->device = SdlOutput::open([raw](int16_t* out, int frames) { raw->renderDevice(out, frames); });
    if (!impl->device) return nullptr;
    return std::unique_ptr<AudioKit>(new AudioKit(std::move(impl)));
}

void AudioKit::captureTick() {
    advance(kCaptureStep);
}

bool AudioKit::isCapture() const {
    return impl_->capture != nullptr;
}

void AudioKit::advance(int frames) {
    if (impl_->capture && frames > 0) impl_->renderCapture(frames);
}

// ---- samples ----

Sample* AudioKit::loadSample(const std::string& path, bool spatial) {
    // Loaded before the lock is taken, so that disk access does not hold up the mixing.
    std::unique_ptr<SampleData> data = loadSoundFile(path, spatial);
    if (!data) return nullptr;
    auto* sample = new Sample;
    // Must come before the move below, which empties data.
    sample->defaults.frequency = std::clamp(data->rate, kMinFrequency, kMaxFrequency);
    sample->data = std::move(data);
    sample->spatial = spatial;
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->samples.insert(sample);
    return sample;
}

void AudioKit::freeSample(Sample* sample) {
    {
        std::lock_guard<std::mutex> hold(impl_->lock);
        // An unknown or already freed sample is ignored, without reading through the pointer.
        if (!impl_->samples.erase(sample)) return;
        for (Voice& v : impl_->mixer.voices())
            if (v.sample == sample->data.get()) v.active = false;
    }
    delete sample;
}

SampleDefaults AudioKit::sampleDefaults(const Sample* sample) const {
    return sample->defaults;
}

// Voices took their copies in playSample(), so a change reaches later plays and not those already
// sounding.
void AudioKit::setSampleDefaults(Sample* sample, const SampleDefaults& d) {
    sample->defaults.frequency = std::clamp(d.frequency, kMinFrequency, kMaxFrequency);
    sample->defaults.volume = std::clamp(d.volume, 0, 255);
    sample->defaults.pan = std::clamp(d.pan, 0, 255);
    sample->defaults.priority = std::clamp(d.priority, 0, 255);
}

void AudioKit::setSampleLoop(Sample* sample, bool loop) {
    sample->loop = loop;
}

ChannelId AudioKit::playSample(Sample* sample, bool paused) {
    Voice setup;
    setup.sample = sample->data.get();
    setup.loop = sample->loop;
    setup.frequency = sample->defaults.frequency;
    setup.volume = sample->defaults.volume;
    setup.pan = sample->defaults.pan;
    setup.spatial = sample->spatial;
    setup.paused = paused;
    std::lock_guard<std::mutex> hold(impl_->lock);
    return impl_->start(setup);
}

// ---- voices ----

void AudioKit::stop(ChannelId channel) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->stopVoice(channel);
}

void AudioKit::setPaused(ChannelId channel, bool paused) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    if (Voice* v = impl_->find(channel)) v->paused = paused;
}

void AudioKit::setFrequency(ChannelId channel, int hz) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    if (Voice* v = impl_->find(channel)) v->frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
}

void AudioKit::setVolume(ChannelId channel, int volume) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    if (Voice* v = impl_->find(channel)) v->volume = std::clamp(volume, 0, 255);
}

void AudioKit::setPan(ChannelId channel, int pan) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    if (Voice* v = impl_->find(channel)) v->pan = std::clamp(pan, 0, 255);
}

void AudioKit::set3dAttributes(ChannelId channel, const Vec3& position, const Vec3& velocity) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    if (Voice* v = impl_->find(channel)) {
        v->position = position;
        v->velocity = velocity;
    }
}

bool AudioKit::isPlaying(ChannelId channel) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    return impl_->find(channel) != nullptr;
}

// ---- streams ----

Stream* AudioKit::openStream(std::unique_ptr<Decoder> decoder) {
    if (!decoder) return nullptr;
    auto* stream = new Stream(std::move(decoder));
    // addSource() takes the lock itself, and std::mutex is not recursive, so the lock below must
    // come after it.
    impl_->addSource(stream->source);
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->streams.insert(stream);
    return stream;
}

ChannelId AudioKit::playStream(Stream* stream, bool paused) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    return impl_->startSource(*stream, paused);
}

void AudioKit::stopStream(Stream* stream) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->stopVoice(stream->channel);
    // find() rejects kNoChannel, so later calls on this channel do nothing until the next play.
    stream->channel = kNoChannel;
    stream->source.restart();
    impl_->work.notify_one();
}

void AudioKit::closeStream(Stream* stream) {
    {
        std::lock_guard<std::mutex> hold(impl_->lock);
        if (!impl_->streams.erase(stream)) return;
    }
    // Called without the lock, which it takes itself. Once it returns, the decode thread no longer
    // holds the source and the delete may follow.
    impl_->removeSource(*stream);
    delete stream;
}

// ---- music ----

Music* AudioKit::loadMusic(const std::string& path) {
    std::unique_ptr<Decoder> decoder = openMidiDecoder(path);
    if (!decoder) decoder = openTrackerDecoder(path);
    if (!decoder) return nullptr;
    auto* music = new Music(std::move(decoder));
    // Set before addSource(), because the decode thread may start reading at once and copies the
    // flag for each read.
    music->source.looping = true;
    impl_->addSource(music->source);
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->musics.insert(music);
    return music;
}

void AudioKit::playMusic(Music* music) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->startSource(*music);
}

void AudioKit::stopMusic(Music* music) {
    // Works for music because stopStream() touches only the channel and the source, not the set of
    // streams.
    stopStream(music);
}

void AudioKit::setMusicPaused(Music* music, bool paused) {
    setPaused(music->channel, paused);
}

void AudioKit::setMusicVolume(Music* music, int volume) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    // Kept in the music as well as its voice, so that startSource() gives it to the next play. A
    // volume of 300 is stored as 255.
    music->volume = std::clamp(volume, 0, 255);
    if (Voice* v = impl_->find(music->channel)) v->volume = music->volume;
}

void AudioKit::setMusicLooping(Music* music, bool loop) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    // Takes effect with the decoder's next read; frames already in the ring stay as they are.
    music->source.looping = loop;
}

bool AudioKit::isMusicFinished(Music* music) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    // Also true for music that was never played or was stopped; paused music still has its voice
    // and is not finished.
    return impl_->find(music->channel) == nullptr;
}

void AudioKit::freeMusic(Music* music) {
    {
        std::lock_guard<std::mutex> hold(impl_->lock);
        if (!impl_->musics.erase(music)) return;
    }
    impl_->removeSource(*music);
    delete music;
}

// ---- 3D ----

void AudioKit::set3dRolloffFactor(float factor) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->mixer.listener().rolloff = factor;
}

void AudioKit::set3dDopplerFactor(float factor) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->mixer.listener().doppler = factor;
}

void AudioKit::set3dDistanceFactor(float factor) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->mixer.listener().distanceFactor = factor;
}

void AudioKit::set3dListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up) {
    std::lock_guard<std::mutex> hold(impl_->lock);
    // All four vectors change under one lock, so no block is mixed with a half-moved listener.
    Listener& l = impl_->mixer.listener();
    l.position = position;
    l.velocity = velocity;
    l.forward = forward;
    l.up = up;
}

}  // namespace host::audio
