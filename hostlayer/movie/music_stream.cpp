/*
 * Picks a music file's decoder from the text of its extension alone, the one standing last in its
 * name.
 */
#include "hostlayer/movie/music_stream.h"

#include "hostlayer/movie/media_sound.h"

namespace host::movie {

std::string streamExtension(const std::string& name) {
    std::string found;
    size_t at = 0;
    for (const char* ext : {".raw", ".wav", ".mp2", ".mp3", ".ogg", ".wma", ".asf"}) {
        const size_t pos = name.rfind(ext);
        // The match furthest right wins: "a.wav.ogg" gives .ogg at 5 over .wav at 1. The empty
        // test lets a match at position 0 count.
        if (pos != std::string::npos && (found.empty() || pos > at)) {
            found = ext;
            at = pos;
        }
    }
    return found;
}

std::unique_ptr<audio::Decoder> openMusicStreamDecoder(const std::string& path, const std::string& extension) {
    if (extension == ".wma" || extension == ".asf") return openMediaSoundDecoder(path);
    if (extension == ".raw") return audio::openRawPcmDecoder(path);
    return audio::openSoundFileDecoder(path);
}

}  // namespace host::movie
