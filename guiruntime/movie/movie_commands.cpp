// The movie commands: open through the current movie driver, draw into the
// current buffer, and ask a movie's size and whether it still plays.
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/link/movie_registrars.h"
#include "guiruntime/movie/krmovie.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

namespace {

KRMovie* movieOf(int handle) {
    return castHandle<KRMovie>(handle, "Movie Graphics");
}

// 0 when no movie driver runs (only the DirectDraw configuration has one)
// or the file is no movie.
int openMovie(KRString* file) {
    KRMovieDriver* driver = currentMovieDriver();
    return driver ? handleOf(driver->openMovie(file->str())) : 0;
}

void closeMovie(int handle) {
    if (handle) KRObject::release(movieOf(handle));
}

int movieWidth(int handle) {
    return movieOf(handle)->width();
}

int movieHeight(int handle) {
    return movieOf(handle)->height();
}

int moviePlaying(int handle) {
    return movieOf(handle)->playing() ? 1 : 0;
}

// The rectangle is taken as given: the buffer's origin and viewport take no
// part.
int drawMovie(int handle, int x, int y, int width, int height) {
    KRMovie* movie = movieOf(handle);
    if (width < 0) width = movie->width();
    if (height < 0) height = movie->height();
    if (K2DBuffer* buffer = k2d::currentBuffer()) movie->draw(buffer->graphics, x, y, width, height);
    return movie->playing() ? 1 : 0;
}

}  // namespace

void registerMovieCommands(SymbolAdder add) {
    registerCommand<openMovie>(add, "%OpenMovie$file");
    registerCommand<closeMovie>(add, "CloseMovie%movie");
    registerCommand<movieWidth>(add, "%MovieWidth%movie");
    registerCommand<movieHeight>(add, "%MovieHeight%movie");
    registerCommand<moviePlaying>(add, "%MoviePlaying%movie");
    registerCommand<drawMovie>(add, "%DrawMovie%movie%x%y%width=-1%height=-1");
}
