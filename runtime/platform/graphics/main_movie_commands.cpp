// Main's binding of the movie commands (shared/movies/movie_commands.h):
// movies of the graphics device, drawn into the current buffer.
#include "runtime/core/lang/main_text.h"
#include "runtime/platform/graphics/graphics_host.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmovie.h"
#include "shared/movies/movie_commands.h"

namespace {

struct MainMovies {
    using Text = MainText;
    static constexpr const char* kDrawMovie = "%DrawMovie%movie%x=0%y=0%w=-1%h=-1";

    static int32_t open(const std::string& file) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(graphicsState.gfx->openMovie(file)));
    }
    // A movie the device opened, or null (after "Movie does not exist" in
    // debug runs): a closed movie's handle is never used.
    static gxMovie* movie(int32_t handle) { return graphicsState.gfx->movies().check(handle, "Movie does not exist"); }
    static gxMovie* movieToClose(int32_t handle) { return movie(handle); }
    static void close(gxMovie* movie) { graphicsState.gfx->closeMovie(movie); }
    static void draw(gxMovie* movie, int x, int y, int w, int h) { movie->draw(graphicsState.buffer, x, y, w, h); }
    // DrawMovie serves the window as a frame of the program's loop would.
    static void afterDraw() {
        if (!graphicsHost().idle()) runtimeEndQuietly();
    }
};
using Movies = MovieCommands<MainMovies>;

}  // namespace

void linkMovieCommands(SymbolAdder add) {
    using enum MovieGroup;
    Movies::link(add, {openMovie, drawMovie, queries, closeMovie});
}
