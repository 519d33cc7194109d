#pragma once
// The GUI main context, driven one step at a time by the message pump: wait
// for input without dispatching, and dispatch what is ready. Posting a
// thread message wakes a wait.
namespace host::gui {

// Hooks the thread-message queue to the main context's wake-up.
void attachThreadMessages();

// Waits until a source is ready, a thread message is posted (unless
// `wakeForThreadMessages` is false) or `timeoutMs` passed (-1 for ever);
// dispatches nothing.
void waitMainContext(int timeoutMs, bool wakeForThreadMessages = true);

// Dispatches the sources that are ready now; false when none was.
bool dispatchReadySources();

}  // namespace host::gui
