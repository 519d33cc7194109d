#include "shared/movies/movie_player.h"

#include "hostlayer/base/path_resolver.h"

std::unique_ptr<MoviePlayer> MoviePlayer::open(const std::string& file, host::movie::Pacing pacing) {
    std::unique_ptr<host::movie::Movie> movie = host::movie::Movie::open(host::resolvePath(file), pacing);
    return movie ? std::make_unique<MoviePlayer>(std::move(movie)) : nullptr;
}

MoviePlayer::Drawn MoviePlayer::draw(host::Surface& frame, host::Surface& dest, const host::Rect& to) {
    if (!playing_) return Drawn::Nothing;
    if (!movie_->presentNextFrame(frame)) {
        playing_ = false;
        return Drawn::Nothing;
    }
    return dest.blit(to, frame, frame.bounds()) ? Drawn::Copied : Drawn::Presented;
}
