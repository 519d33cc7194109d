#pragma once
// The program thread's queue of control messages: stop, run and end requests
// from a development host and timer ticks. Any thread may post; the program
// thread takes them. A poster wakes a waiting taker.
#include <cstdint>

namespace host {

enum class ThreadMessageKind : int32_t { Stop = 1, Run = 2, End = 3, Tick = 4 };

struct ThreadMessage {
    ThreadMessageKind kind;
    int32_t param = 0;   // the tick count of a tick
    int32_t source = 0;  // the ticking timer's handle
};

void postThreadMessage(const ThreadMessage& message);
// Takes the oldest message; false when none is queued.
bool takeThreadMessage(ThreadMessage& out);
// Waits until a message is queued or `timeoutMs` passed (-1 for ever);
// true when one is queued.
bool waitThreadMessage(int32_t timeoutMs);
// True when a message is queued.
bool threadMessagePending();
// Called after every post, from the posting thread, to wake a taker that
// waits elsewhere (a GUI main loop); null for none.
void setThreadMessageWaker(void (*wake)());
// Drops every queued tick of `source`, so none outlives its timer.
void dropTicksOf(int32_t source);

}  // namespace host
