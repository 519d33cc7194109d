#pragma once
// The movie commands of both runtimes, OpenMovie to DrawMovie, and their
// registration in groups that each runtime lists in its own order. What each
// runtime makes its own comes through its binding B:
//   Text               the string type in and out
//   open(file)         the new movie's handle, or 0 when it is no movie
//   movie(handle)      the movie (width, height, playing) behind a handle, or
//                      null; the binding applies its handle policy
//   movieToClose(handle), close(movie)
//                      the movie that CloseMovie names (or null), and closing it
//   draw(movie, x, y, w, h)
//                      draws the movie's next frame into the current buffer
//   afterDraw()        what DrawMovie does last, a movie or none
//   kDrawMovie         DrawMovie's signature
#include <cstdint>
#include <initializer_list>
#include <string>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

enum class MovieGroup {
    openMovie,
    closeMovie,
    queries,  // MovieWidth, MovieHeight, MoviePlaying
    drawMovie,
};

template <class B>
struct MovieCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static int32_t openMovie(Str* file) {
        const std::string name = Text::take(file);
        return B::open(name);
    }

    static void closeMovie(int32_t handle) {
        if (auto* movie = B::movieToClose(handle)) B::close(movie);
    }

    static int32_t movieWidth(int32_t handle) {
        auto* movie = B::movie(handle);
        return movie ? movie->width() : 0;
    }

    static int32_t movieHeight(int32_t handle) {
        auto* movie = B::movie(handle);
        return movie ? movie->height() : 0;
    }

    static int32_t moviePlaying(int32_t handle) {
        auto* movie = B::movie(handle);
        return movie && movie->playing() ? 1 : 0;
    }

    // A width or height below 0 is the movie's own; 1 while the movie plays.
    static int32_t drawMovie(int32_t handle, int32_t x, int32_t y, int32_t w, int32_t h) {
        int32_t playing = 0;
        if (auto* movie = B::movie(handle)) {
            if (w < 0) w = movie->width();
            if (h < 0) h = movie->height();
            B::draw(movie, x, y, w, h);
            playing = movie->playing() ? 1 : 0;
        }
        B::afterDraw();
        return playing;
    }

    static void link(SymbolAdder add, std::initializer_list<MovieGroup> order) {
        for (MovieGroup group : order) registerGroup(add, group);
    }

private:
    static void registerGroup(SymbolAdder add, MovieGroup group) {
        switch (group) {
        case MovieGroup::openMovie: return registerCommand<openMovie>(add, "%OpenMovie$file");
        case MovieGroup::closeMovie: return registerCommand<closeMovie>(add, "CloseMovie%movie");
        case MovieGroup::queries:
            registerCommand<movieWidth>(add, "%MovieWidth%movie");
            registerCommand<movieHeight>(add, "%MovieHeight%movie");
            registerCommand<moviePlaying>(add, "%MoviePlaying%movie");
            return;
        case MovieGroup::drawMovie: return registerCommand<drawMovie>(add, B::kDrawMovie);
        }
    }
};
