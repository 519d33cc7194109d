#include "hostlayer/audio/job_thread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace host::audio {

struct JobThread::State {
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> job;  // set from run() until the job has run
    bool cancelled = false;
    bool quit = false;

    void serve() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return job || quit; });
            if (quit) return;
            hold.unlock();
            job();
            hold.lock();
            job = nullptr;
            changed.notify_all();
        }
    }
};

JobThread::JobThread() : state_(std::make_shared<State>()) {}

JobThread::~JobThread() {
    bool busy;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->quit = true;
        busy = state_->job != nullptr;
    }
    state_->changed.notify_all();
    if (!thread_.joinable()) return;
    // The thread holds the state: a job that never returns keeps it alive.
    if (busy)
        thread_.detach();
    else
        thread_.join();
}

bool JobThread::run(std::function<void()> job) {
    std::unique_lock<std::mutex> hold(state_->lock);
    if (state_->cancelled) return false;
    if (!thread_.joinable()) thread_ = std::thread([state = state_] { state->serve(); });
    state_->job = std::move(job);
    state_->changed.notify_all();
    state_->changed.wait(hold, [&] { return !state_->job || state_->cancelled; });
    return !state_->job;
}

void JobThread::cancel() {
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->cancelled = true;
    }
    state_->changed.notify_all();
}

}  // namespace host::audio
