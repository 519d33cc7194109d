/*
 * Plays a movie file onto canvases. Opening one creates a player and a frame canvas of the movie's
 * size, and each draw lets the player work through that frame to the destination. The sound track
 * runs separately on the audio device, so it has to be closed when the pictures end or the movie
 * is deleted.
 */
#include "runtime/platform/graphics/gxmovie.h"

#include "runtime/platform/audio/audio_module.h"
#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

gxAudio* audioOf(gxGraphics* graphics) {
    GraphicsDisplay* display = graphics->getDisplay();
    return display ? display->audio() : nullptr;
}

}  // namespace

gxMovie::gxMovie(gxGraphics* graphics, std::unique_ptr<MoviePlayer> player, gxCanvas* frame)
    : graphics_(graphics), frame_(frame), player_(std::move(player)) {
    // A sound track is the movie's first use of the audio device when the
    // program has played no sound yet.
    if (!player_->movie().hasSoundTrack()) return;
    if (gxAudio* audio = audioModuleAudio()) soundTrack_ = audio->playTrack(player_->movie().openSoundTrack());
}

gxMovie::~gxMovie() {
    if (gxAudio* audio = audioOf(graphics_)) audio->closeTrack(soundTrack_);
    graphics_->freeCanvas(frame_);
}

bool gxMovie::draw(gxCanvas* dest, int x, int y, int w, int h) {
    // Read before drawing, because the draw itself can end the movie. The track is then closed on
    // the draw that finds the end, not again on later ones.
    const bool wasPlaying = player_->playing();
    switch (player_->draw(*frame_->getSurface(), *dest->getSurface(), {x, y, w, h}, MoviePlayer::Overhang::Skip)) {
        // Only a copy changes the destination's own pixels, so only then is damage reported.
        case MoviePlayer::Drawn::Copied: dest->damage({x, y, x + w, y + h}); break;
        case MoviePlayer::Drawn::Presented: break;
        case MoviePlayer::Drawn::Nothing:
            if (gxAudio* audio = audioOf(graphics_); audio && wasPlaying) audio->closeTrack(soundTrack_);
            break;
    }
    return player_->playing();
}

gxMovie* gxGraphics::openMovie(const std::string& file) {
    std::unique_ptr<MoviePlayer> player = MoviePlayer::open(file, host::movie::Pacing::Clock);
    if (!player) return nullptr;
    gxCanvas* frame = createCanvas(player->width(), player->height(), 0);
    // The player is still held by its unique_ptr and is freed on this return.
    if (!frame) return nullptr;
    gxMovie* result = new gxMovie(this, std::move(player), frame);
    movies_.insert(result);
    return result;
}

void gxGraphics::closeMovie(gxMovie* movie) {
    if (movies_.erase(movie)) delete movie;
}
