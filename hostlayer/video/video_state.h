#pragma once
// State shared by the files of the video layer.
#include <atomic>
#include <cstdint>

namespace host::video_state {

// The SDL event type of program requests; 0 until the first session opens.
extern std::atomic<uint32_t> requestEventType;
// Whether a video session is open; requests posted outside one are dropped.
extern std::atomic<bool> sessionOpen;

}  // namespace host::video_state
