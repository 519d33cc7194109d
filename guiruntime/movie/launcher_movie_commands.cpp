// Launcher's binding of the movie commands (shared/movies/movie_commands.h):
// movies open through the current movie driver and draw into the current
// buffer, the rectangle taken as given (the buffer's origin and viewport
// take no part).
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/link/movie_registrars.h"
#include "guiruntime/movie/krmovie.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/movies/movie_commands.h"

namespace {

struct LauncherMovies {
    using Text = LauncherText;
    static constexpr const char* kDrawMovie = "%DrawMovie%movie%x%y%width=-1%height=-1";

    // 0 when no movie driver runs (only the DirectDraw configuration has
    // one) or the file is no movie.
    static int32_t open(const std::string& file) {
        KRMovieDriver* driver = currentMovieDriver();
        return driver ? handleOf(driver->openMovie(file)) : 0;
    }
    static KRMovie* movie(int32_t handle) { return castHandle<KRMovie>(handle, "Movie Graphics"); }
    static KRMovie* movieToClose(int32_t handle) { return handle ? movie(handle) : nullptr; }
    static void close(KRMovie* movie) { KRObject::release(movie); }
    static void draw(KRMovie* movie, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (K2DBuffer* buffer = k2d::currentBuffer()) movie->draw(buffer->graphics, x, y, w, h);
    }
    static void afterDraw() {}
};
using Movies = MovieCommands<LauncherMovies>;

}  // namespace

void registerMovieCommands(SymbolAdder add) {
    using enum MovieGroup;
    Movies::link(add, {openMovie, closeMovie, queries, drawMovie});
}
