/*
 * Defines the record and its ids. Each id is a group bit plus a number in the low byte, which the
 * queue's flush relies on: kind 0x200 has an empty low byte and matches 0x201 to 0x206 by the
 * shared bit, while kind 0x203 matches mouse moves only. An id of 0 is what the queues return when
 * empty.
 */
#pragma once
// The record in which everything that happens outside the program reaches
// it, and the ids the emitters use.
#include <cstdint>

struct KREvent {
    int32_t id = 0;
    int32_t data = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t source = 0;
};

namespace kr_event {
constexpr int32_t kKeyDown = 0x101;
constexpr int32_t kKeyUp = 0x102;
constexpr int32_t kKeyChar = 0x103;
constexpr int32_t kMouseDown = 0x201;
constexpr int32_t kMouseUp = 0x202;
constexpr int32_t kMouseMove = 0x203;
constexpr int32_t kMouseWheel = 0x204;
constexpr int32_t kMouseEnter = 0x205;
constexpr int32_t kMouseLeave = 0x206;
constexpr int32_t kGadgetAction = 0x401;
constexpr int32_t kWindowMove = 0x801;
constexpr int32_t kWindowSize = 0x802;
constexpr int32_t kWindowClose = 0x803;
constexpr int32_t kWindowActivate = 0x804;
constexpr int32_t kMenuCommand = 0x1001;
constexpr int32_t kAppSuspend = 0x2001;
constexpr int32_t kAppResume = 0x2002;
constexpr int32_t kModalBegin = 0x2004;
constexpr int32_t kModalEnd = 0x2005;
constexpr int32_t kTimerTick = 0x4001;
constexpr int32_t kHostStop = 0x40000001;
constexpr int32_t kHostRun = 0x40000002;
constexpr int32_t kHostEnd = 0x40000003;
}  // namespace kr_event
