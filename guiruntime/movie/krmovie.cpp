/*
 * Holds the one movie driver pointer through which movies are opened.
 */
#include "guiruntime/movie/krmovie.h"

namespace {

KRMovieDriver* current = nullptr;

}  // namespace

KRMovieDriver* currentMovieDriver() {
    return current;
}

void setCurrentMovieDriver(KRMovieDriver* driver) {
    current = driver;
}
