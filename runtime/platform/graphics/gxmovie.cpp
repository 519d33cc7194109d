#include "runtime/platform/graphics/gxmovie.h"

#include "hostlayer/base/path_resolver.h"
#include "runtime/platform/audio/audio_module.h"
#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

gxAudio* audioOf(gxGraphics* graphics) {
    gxRuntime* runtime = graphics->getRuntime();
    return runtime ? runtime->audio() : nullptr;
}

}  // namespace

gxMovie::gxMovie(gxGraphics* graphics, std::unique_ptr<host::movie::Movie> movie, gxCanvas* frame)
    : graphics_(graphics), frame_(frame), movie_(std::move(movie)) {
    // A sound track is the movie's first use of the audio device when the
    // program has played no sound yet.
    if (!movie_->hasSoundTrack()) return;
    if (gxAudio* audio = audioModuleAudio()) soundTrack_ = audio->playTrack(movie_->openSoundTrack());
}

gxMovie::~gxMovie() {
    if (gxAudio* audio = audioOf(graphics_)) audio->closeTrack(soundTrack_);
    graphics_->freeCanvas(frame_);
}

bool gxMovie::draw(gxCanvas* dest, int x, int y, int w, int h) {
    if (!playing_) return false;
    if (!movie_->presentNextFrame(*frame_->getSurface())) {
        playing_ = false;
        if (gxAudio* audio = audioOf(graphics_)) audio->closeTrack(soundTrack_);
        return false;
    }
    const host::Rect target{x, y, w, h};
    if (dest->getSurface()->blit(target, *frame_->getSurface(), frame_->getSurface()->bounds()))
        dest->damage({x, y, x + w, y + h});
    return playing_;
}

gxMovie* gxGraphics::openMovie(const std::string& file) {
    std::unique_ptr<host::movie::Movie> movie = host::movie::Movie::open(host::resolvePath(file));
    if (!movie) return nullptr;
    gxCanvas* frame = createCanvas(movie->width(), movie->height(), 0);
    if (!frame) return nullptr;
    gxMovie* result = new gxMovie(this, std::move(movie), frame);
    movies_.insert(result);
    return result;
}

void gxGraphics::closeMovie(gxMovie* movie) {
    if (movies_.erase(movie)) delete movie;
}
