// The DirectDraw configuration's movies: the shared movie player decodes
// each frame into a video graphics of the movie's size, which is then
// copied, stretched as needed, into the target graphics. The sound track
// plays through the audio driver from the opening until the movie goes.
#include <algorithm>
#include <memory>

#include "guiruntime/audio/audio_driver.h"
#include "guiruntime/errors/errors.h"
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
            soundTrack_ = audioDriver().playTrack(player_->movie().openSoundTrack());
    }

    ~Win32DSMovie() override {
        audioDriver().closeTrack(soundTrack_);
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
    void drawFrame(Win32DDGraphics* target, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (!player_->playing() || !target->validate() || !graphics_->validate()) return;
        const MoviePlayer::Drawn drawn =
            player_->draw(graphics_->surface()->surface(), target->surface()->surface(), {x, y, w, h});
        if (drawn == MoviePlayer::Drawn::Nothing) return;
        // What lands in an image must reach its video copy too.
        target->dirty = true;
        if (drawn == MoviePlayer::Drawn::Presented) copyClipped(target, x, y, w, h);
    }

    // The copy for a rectangle that leaves the target: nearest pixels, kept
    // to the target's bounds.
    void copyClipped(Win32DDGraphics* target, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w <= 0 || h <= 0) return;
        uint8_t *to, *from;
        int32_t toPitch, toFormat, fromPitch, fromFormat;
        if (!target->getDC(&to, &toPitch, &toFormat)) return;
        if (!graphics_->getDC(&from, &fromPitch, &fromFormat)) {
            target->releaseDC();
            return;
        }
        const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + w, target->width);
        const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + h, target->height);
        const int32_t toBytes = formatBytes(toFormat), fromBytes = formatBytes(fromFormat);
        if (toBytes && fromBytes) {
            for (int64_t ty = y0; ty < y1; ++ty) {
                const int64_t sy = (ty - y) * graphics_->height / h;
                const uint8_t* row = from + sy * fromPitch;
                uint8_t* out = to + ty * toPitch;
                for (int64_t tx = x0; tx < x1; ++tx) {
                    const int64_t sx = (tx - x) * graphics_->width / w;
                    storeArgb(out + tx * toBytes, toFormat, loadArgb(row + sx * fromBytes, fromFormat));
                }
            }
        }
        graphics_->releaseDC();
        target->releaseDC();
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
