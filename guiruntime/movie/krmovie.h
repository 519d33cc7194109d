#pragma once
// Movies of Launcher: a movie draws its next frame into a graphics when the
// program asks, and a movie driver of the selected graphics configuration
// opens them. Only the DirectDraw configuration has a movie driver.
#include <cstdint>
#include <string>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/object/krresource.h"
#include "shared/host/command_table.h"

class KRGraphics;

class KRMovie : public KRResource {
public:
    virtual int32_t width() = 0;
    virtual int32_t height() = 0;
    // False, drawing nothing, when the movie cannot draw into that graphics.
    virtual bool draw(KRGraphics* graphics, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual bool playing() = 0;
};

class KRMovieDriver : public KRModule {
public:
    // The movie, owned by this module; null when the file is no movie.
    virtual KRMovie* openMovie(const std::string& file) = 0;
};

// The driver that OpenMovie uses: set by a driver's start, cleared when that
// driver stops; null while none runs.
KRMovieDriver* currentMovieDriver();
void setCurrentMovieDriver(KRMovieDriver* driver);
