#pragma once
// The sound device through SDL: a callback thread asks for stereo frames.
#include <cstdint>
#include <functional>
#include <memory>

namespace host::audio {

class SdlOutput {
public:
    using Render = std::function<void(int16_t* out, int frames)>;

    // Starts the device, or SDL's dummy driver where there is none; null when
    // SDL audio cannot start at all.
    static std::unique_ptr<SdlOutput> open(Render render);
    ~SdlOutput();

private:
    SdlOutput(uint32_t device, Render render) : device_(device), render_(std::move(render)) {}
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_;
    Render render_;
};

}  // namespace host::audio
