#pragma once
// A movie of the graphics device: its frames are decoded into a frame
// canvas of the movie's size and copied, stretched, into a rectangle of any
// canvas when the program draws it. The sound track plays through the audio
// object from the moment the movie opens until it is closed.
#include <memory>

#include "hostlayer/movie/movie.h"

class gxGraphics;
class gxCanvas;

class gxMovie {
public:
    gxMovie(gxGraphics* graphics, std::unique_ptr<host::movie::Movie> movie, gxCanvas* frame);
    ~gxMovie();
    gxMovie(const gxMovie&) = delete;
    gxMovie& operator=(const gxMovie&) = delete;

    // Presents the frame that is due in the rectangle (x, y, w, h) of dest,
    // taken as given: dest's origin and viewport do not apply, and a
    // rectangle that leaves dest's surface draws nothing (the frame is used
    // up all the same). False once the stream has ended; nothing is drawn.
    bool draw(gxCanvas* dest, int x, int y, int w, int h);
    bool isPlaying() const { return playing_; }
    int getWidth() const { return movie_->width(); }
    int getHeight() const { return movie_->height(); }

private:
    bool playing_ = true;
    gxGraphics* graphics_;
    gxCanvas* frame_;
    std::unique_ptr<host::movie::Movie> movie_;
    int soundTrack_ = 0;
};
