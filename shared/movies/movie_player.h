#pragma once
// A movie playing into surfaces: each draw decodes the frame that is due
// into a frame surface of the movie's size and copies it, stretched, into a
// rectangle of the target, taken as given (no origin or viewport applies).
// Once the stream has ended the movie no longer plays and draws nothing.
#include <memory>
#include <string>

#include "hostlayer/movie/movie.h"

class MoviePlayer {
public:
    // The movie of a file as the program names it; null when it is no movie.
    static std::unique_ptr<MoviePlayer> open(const std::string& file, host::movie::Pacing pacing);
    explicit MoviePlayer(std::unique_ptr<host::movie::Movie> movie) : movie_(std::move(movie)) {}

    int width() const { return movie_->width(); }
    int height() const { return movie_->height(); }
    bool playing() const { return playing_; }
    const host::movie::Movie& movie() const { return *movie_; }

    // What becomes of a rectangle that leaves dest: nothing is drawn, or
    // what falls inside dest is.
    enum class Overhang { Skip, Clip };
    enum class Drawn {
        Nothing,    // the stream has ended: the movie stopped playing
        Presented,  // a frame was presented; the rectangle leaves dest
        Copied,     // the frame landed in the rectangle
    };
    Drawn draw(host::Surface& frame, host::Surface& dest, const host::Rect& to, Overhang overhang);

private:
    std::unique_ptr<host::movie::Movie> movie_;
    bool playing_ = true;
};
