#pragma once
// State shared by the files of the video layer.
#include <atomic>
#include <cstdint>

namespace host::video_state {

// The SDL event type of program requests; 0 until SDL's event queue starts.
extern std::atomic<uint32_t> requestEventType;
// Whether a video session is open; requests posted outside one are dropped.
extern std::atomic<bool> sessionOpen;

// Starts SDL's event queue (with the video driver) once per process; the
// requests posted before then move into it. False when it cannot start.
bool startEventQueue();
// Drops every queued event and request: they belong to an earlier run.
void clearEvents();

}  // namespace host::video_state
