#pragma once
// A movie of the graphics device: the shared movie player (shared/movies)
// with a frame canvas of the movie's size, drawn into a rectangle of any
// canvas. The sound track plays through the audio object from the moment
// the movie opens until its stream ends or it is closed.
#include <memory>

#include "shared/movies/movie_player.h"

class gxGraphics;
class gxCanvas;

class gxMovie {
public:
    gxMovie(gxGraphics* graphics, std::unique_ptr<MoviePlayer> player, gxCanvas* frame);
    ~gxMovie();
    gxMovie(const gxMovie&) = delete;
    gxMovie& operator=(const gxMovie&) = delete;

    // Presents the frame that is due in the rectangle (x, y, w, h) of dest,
    // taken as given: dest's origin and viewport do not apply, and a
    // rectangle that leaves dest's surface draws nothing (the frame is used
    // up all the same). False once the stream has ended; nothing is drawn.
    bool draw(gxCanvas* dest, int x, int y, int w, int h);
    bool playing() const { return player_->playing(); }
    int width() const { return player_->width(); }
    int height() const { return player_->height(); }

private:
    gxGraphics* graphics_;
    gxCanvas* frame_;
    std::unique_ptr<MoviePlayer> player_;
    int soundTrack_ = 0;
};
