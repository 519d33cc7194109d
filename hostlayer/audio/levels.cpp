/*
 * Converts float levels to integers; the inverted comparisons catch NaN, whose cast to int would
 * be undefined.
 */
#include "hostlayer/audio/levels.h"

#include <algorithm>

namespace host::audio {

int volumeToKit(float volume) {
    if (!(volume > 0)) return 0;  // also NaN
    return static_cast<int>(std::min(volume, 1.0f) * 255);
}

int panToKit(float pan) {
    if (!(pan > -1)) return 0;
    return static_cast<int>((std::min(pan, 1.0f) + 1) * 127.5f);
}

}  // namespace host::audio
