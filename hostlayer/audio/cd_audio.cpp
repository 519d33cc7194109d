// CD audio through libcdio: the sectors to play are found in the disc's table
// of contents, then read a few at a time as the mixer needs them.
#include "hostlayer/audio/cd_audio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/job_thread.h"

namespace host::audio {

namespace {

constexpr int kFrameBytes = 4;  // 16-bit stereo
constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / kFrameBytes;
constexpr int kSectorsPerRead = 16;

// libcdio's own handler writes to stderr and ends the process on an error
// report; a drive or image that fails is a CD that plays nothing.
void ignoreLog(cdio_log_level_t, const char[]) {}

bool isDeviceOrFile(const struct stat& st) {
    return S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISREG(st.st_mode);
}

// The other file of a BIN/CUE pair that libcdio opens with this one: it takes
// the image beside a sheet under the sheet's name (whatever the sheet's FILE
// line says), and the sheet beside an image. Empty for any other name.
std::string pairedImageFile(const std::string& name) {
    if (name.size() <= 3) return {};
    const std::string stem = name.substr(0, name.size() - 3), ending = name.substr(name.size() - 3);
    if (ending == "cue") return stem + "bin";
    if (ending == "CUE") return stem + "BIN";
    if (ending == "bin") return stem + "cue";
    if (ending == "BIN") return stem + "CUE";
    return {};
}

// Only a device or a file can be a drive, and only a device or a file the
// image of a sheet: opening anything else (a FIFO nobody writes to) could
// wait for ever.
bool mayBeDrive(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || !isDeviceOrFile(st)) return false;
    const std::string paired = S_ISREG(st.st_mode) ? pairedImageFile(name) : std::string();
    return paired.empty() || (stat(paired.c_str(), &st) == 0 && isDeviceOrFile(st));
}

struct SectorRange {
    lsn_t first, last;  // inclusive
};

// The drive and the play's place on it. Used by one thread at a time: the
// drive's job thread, or whoever holds it last.
class Drive {
public:
    Drive(std::string name, int track, CdPlayMode mode)
        : name_(std::move(name)), track_(track), mode_(mode),
          buffer_(static_cast<size_t>(kSectorsPerRead) * kFramesPerSector * 2) {}
    ~Drive() { release(); }

    // Decodes up to `frames` frames into `frames_`; their number in `got_`.
    void read(int frames) {
        if (!opened_) open();
        frames_.resize(static_cast<size_t>(frames) * 2);
        int done = 0;
        while (done < frames) {
            if (bufferedAt_ == buffered_ && !fill()) {
                // At the end: a looped track starts over; a failed read ends the play.
                if (mode_ != CdPlayMode::Looped || !cd_ || ranges_.empty()) break;
                toStart();
                continue;
            }
            const int n = std::min(frames - done, buffered_ - bufferedAt_);
            std::memcpy(&frames_[static_cast<size_t>(done) * 2], &buffer_[static_cast<size_t>(bufferedAt_) * 2],
                        static_cast<size_t>(n) * kFrameBytes);
            bufferedAt_ += n;
            done += n;
        }
        got_ = done;
    }

    void toStart() {
        range_ = 0;
        next_ = ranges_.empty() ? 0 : ranges_[0].first;
        buffered_ = bufferedAt_ = 0;
    }

    const int16_t* frames() const { return frames_.data(); }
    int got() const { return got_; }

private:
    void open() {
        opened_ = true;
        if (!name_.empty() && !mayBeDrive(name_)) return;
        cdio_log_set_handler(ignoreLog);
        cd_ = name_.empty() ? cdio_open(nullptr, DRIVER_DEVICE) : cdio_open(name_.c_str(), DRIVER_UNKNOWN);
        if (!cd_) return;
        const track_t first = cdio_get_first_track_num(cd_);
        const track_t last = cdio_get_last_track_num(cd_);
        if (first != CDIO_INVALID_TRACK && last != CDIO_INVALID_TRACK && track_ >= first && track_ <= last) {
            for (int t = track_; t <= last; ++t) {
                if (!addTrack(static_cast<track_t>(t)) && t == track_) break;
                if (mode_ != CdPlayMode::Continuing) break;
            }
        }
        if (ranges_.empty()) release();
        toStart();
    }

    // The sectors of an audio track that the disc holds; false for a data
    // track or a track without sectors. An image cut short holds fewer than
    // its sheet says, and reading past its end would succeed with nothing
    // read, so the track ends where the disc does.
    bool addTrack(track_t t) {
        if (cdio_get_track_format(cd_, t) != TRACK_FORMAT_AUDIO) return false;
        const lsn_t first = cdio_get_track_lsn(cd_, t);
        lsn_t last = cdio_get_track_last_lsn(cd_, t);
        const lsn_t end = cdio_get_track_lsn(cd_, CDIO_CDROM_LEADOUT_TRACK);
        if (end != CDIO_INVALID_LSN) last = std::min(last, end - 1);
        if (first == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || first < 0 || last < first) return false;
        ranges_.push_back({first, last});
        return true;
    }

    // Reads the next sectors into the buffer; false at the end of the last
    // range or when the drive fails, which lets the drive go.
    bool fill() {
        if (!cd_ || range_ >= ranges_.size()) return false;
        const SectorRange& r = ranges_[range_];
        const int count = static_cast<int>(std::min<lsn_t>(kSectorsPerRead, r.last - next_ + 1));
        if (cdio_read_audio_sectors(cd_, buffer_.data(), next_, static_cast<uint32_t>(count)) != DRIVER_OP_SUCCESS) {
            release();
            return false;
        }
        next_ += count;
        if (next_ > r.last && ++range_ < ranges_.size()) next_ = ranges_[range_].first;
        buffered_ = count * kFramesPerSector;
        bufferedAt_ = 0;
        return true;
    }

    void release() {
        if (cd_) cdio_destroy(cd_);
        cd_ = nullptr;
    }

    const std::string name_;
    const int track_;
    const CdPlayMode mode_;
    bool opened_ = false;
    CdIo_t* cd_ = nullptr;
    std::vector<SectorRange> ranges_;
    size_t range_ = 0;
    lsn_t next_ = 0;
    std::vector<int16_t> buffer_;  // interleaved frames of whole sectors
    int buffered_ = 0;             // frames in the buffer
    int bufferedAt_ = 0;           // frames of them already given out
    std::vector<int16_t> frames_;  // what the last read decoded
    int got_ = 0;
};

// One name for each drive however it is written, so that all plays of a
// drive share its job thread.
std::string driveKey(const std::string& name) {
    char* resolved = name.empty() ? nullptr : realpath(name.c_str(), nullptr);
    if (!resolved) return name;
    std::string key(resolved);
    std::free(resolved);
    return key;
}

// The drive is used on the drive's job thread (opened by the first read),
// so that a drive that never answers holds up neither the mixer's decode
// thread, which asks again later while a read has not come back, nor the
// closing of the play, nor the end of the program.
class CdTrackDecoder final : public Decoder {
public:
    CdTrackDecoder(const std::string& drive, int track, CdPlayMode mode)
        : drive_(std::make_shared<Drive>(drive, track, mode)), jobs_(driveKey(drive)) {}

    int channels() const override { return 2; }
    int rate() const override { return kMixRate; }

    int read(int16_t* out, int frames) override {
        for (;;) {
            if (!reading_) {
                const bool fromStart = std::exchange(fromStart_, false);
                if (!jobs_.post([drive = drive_, frames, fromStart] {
                        if (fromStart) drive->toStart();
                        drive->read(frames);
                    }))
                    return 0;
                reading_ = true;
                handedOut_ = 0;
            }
            switch (jobs_.wait(kPatience)) {
                case JobThread::Progress::Failed: return 0;
                case JobThread::Progress::Waiting: return kNotReady;
                case JobThread::Progress::Done: break;
            }
            if (!stale_) break;
            // Read from where the play was before it was rewound: read again.
            stale_ = reading_ = false;
        }
        const int n = std::min(frames, drive_->got() - handedOut_);
        std::memcpy(out, drive_->frames() + static_cast<size_t>(handedOut_) * 2, static_cast<size_t>(n) * kFrameBytes);
        handedOut_ += n;
        if (handedOut_ == drive_->got()) reading_ = false;
        return n;
    }

    // Done by the next read's job, ahead of its reading.
    bool rewind() override {
        stale_ = reading_;
        fromStart_ = true;
        return true;
    }

    void cancel() override { jobs_.cancel(); }

private:
    // How long a read waits for the drive before the mixer's decode thread
    // moves on to other sounds.
    static constexpr std::chrono::milliseconds kPatience{2};

    std::shared_ptr<Drive> drive_;  // shared with the jobs that use it
    JobThread jobs_;
    bool reading_ = false;    // a job was posted and its frames are not all handed out
    int handedOut_ = 0;       // frames of the job's read already returned
    bool fromStart_ = false;  // the next job starts the play over
    bool stale_ = false;      // the posted job reads from before a rewind
};

}  // namespace

std::unique_ptr<Decoder> openCdTrackDecoder(int track, CdPlayMode mode) {
    const char* drive = std::getenv("KORVO_CD_DEVICE");
    return std::make_unique<CdTrackDecoder>(drive ? drive : "", track, mode);
}

}  // namespace host::audio
