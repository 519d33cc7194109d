// The DirectDraw configuration's movies: the shared movie player decodes
// each frame into a video graphics of the movie's size, which is then
// copied, stretched as needed, into the target graphics. The sound track
// plays through the audio driver from the opening until the movie goes.
#include <memory>

#include "guiruntime/audio/audio_driver.h"
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/link/movie_registrars.h"
#include "guiruntime/movie/krmovie.h"
#include "guiruntime/object/krref.h"
#include "shared/movies/movie_player.h"

namespace {

class Win32DSMovie final : public KRMovie {
public:
    Win32DSMovie(std::unique_ptr<MoviePlayer> player, KRRef<Win32DDGraphics> graphics)
        : player_(std::move(player)), graphics_(std::move(graphics)) {
        if (player_->movie().hasSoundTrack() && audioDriver().state == KRModule::kStarted)
            soundTrack_ = audioDriver().engine.playTrack(player_->movie().openSoundTrack());
    }

    ~Win32DSMovie() override {
        audioDriver().engine.closeTrack(soundTrack_);
    }

    int32_t width() override { return graphics_->width; }
    int32_t height() override { return graphics_->height; }
    bool playing() override { return player_->playing(); }

    bool draw(KRGraphics* target, int32_t x, int32_t y, int32_t w, int32_t h) override {
        auto* dd = dynamic_cast<Win32DDGraphics*>(target);
        if (!dd) return false;
        drawFrame(dd, x, y, w, h);
        return true;
    }

private:
    // A rectangle that leaves the target draws what falls inside it.
    void drawFrame(Win32DDGraphics* target, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (!player_->playing() || !target->validate() || !graphics_->validate()) return;
        const MoviePlayer::Drawn drawn = player_->draw(graphics_->surface()->surface(), target->surface()->surface(),
                                                       {x, y, w, h}, MoviePlayer::Overhang::Clip);
        // What lands in an image must reach its video copy too.
        if (drawn != MoviePlayer::Drawn::Nothing) target->dirty = true;
    }

    std::unique_ptr<MoviePlayer> player_;
    KRRef<Win32DDGraphics> graphics_;
    int32_t soundTrack_ = 0;
};

class Win32DSMovieDriver final : public KRMovieDriver {
public:
    Win32DSMovieDriver() { init("Win32DSMovieDriver", "Graphics", "DirectDraw"); }

    bool startup() override {
        requireModule("Win32DD");
        setCurrentMovieDriver(this);
        return true;
    }

    // The movies, this module's resources, are gone by now; OpenMovie must
    // not reach a driver that no longer runs.
    void shutdown() override {
        if (currentMovieDriver() == this) setCurrentMovieDriver(nullptr);
    }

    KRMovie* openMovie(const std::string& file) override {
        auto player = MoviePlayer::open(file, host::movie::Pacing::EveryCall);
        if (!player) return nullptr;
        auto graphics = adopted(new Win32DDGraphics(player->width(), player->height(), Win32DDGraphics::kVideo));
        if (!graphics->validate()) {
            graphics.reset();
            player.reset();
            raiseError("Failed to create DirectDraw graphics");
        }
        auto* result = new Win32DSMovie(std::move(player), std::move(graphics));
        addResource(result);
        return result;
    }
};

}  // namespace

KRModule& win32DSMovieDriverModule() {
    static Win32DSMovieDriver driver;
    return driver;
}
