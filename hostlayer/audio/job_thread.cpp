#include "hostlayer/audio/job_thread.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace host::audio {

struct JobThread::Job {
    const JobThread* user;
    std::function<void()> work;
    bool done = false;
};

// What the users of one resource and its thread share. The thread holds it
// while it runs, so a thread stuck in a job keeps the resource known to the
// next user, who queues behind it instead of starting another thread.
struct JobThread::Resource {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> queue;
    int users = 0;
    bool serving = false;  // a thread runs serve()

    // Starts the thread unless one serves; false when none could start.
    bool ensureThread(const std::shared_ptr<Resource>& self) {
        if (serving) return true;
        try {
            std::thread([self] { self->serve(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        serving = true;
        return true;
    }

    void serve() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return !queue.empty() || users == 0; });
            if (queue.empty()) break;
            std::shared_ptr<Job> job = std::move(queue.front());
            queue.pop_front();
            std::function<void()> work = std::move(job->work);
            hold.unlock();
            work();
            work = nullptr;  // what the job owns goes outside the lock
            hold.lock();
            job->done = true;
            changed.notify_all();
        }
        serving = false;
    }
};

namespace {

// The resources in use by name. Never destroyed: a thread that is stuck at
// the program's end may still hold one.
std::mutex registryLock;
auto* const registry = new std::map<std::string, std::weak_ptr<void>>;

}  // namespace

JobThread::JobThread(const std::string& name) {
    std::lock_guard<std::mutex> hold(registryLock);
    for (auto it = registry->begin(); it != registry->end();)
        it = it->second.expired() ? registry->erase(it) : std::next(it);
    std::weak_ptr<void>& known = (*registry)[name];
    resource_ = std::static_pointer_cast<Resource>(known.lock());
    if (!resource_) {
        resource_ = std::make_shared<Resource>();
        known = resource_;
    }
    std::lock_guard<std::mutex> holdResource(resource_->lock);
    ++resource_->users;
}

JobThread::~JobThread() {
    cancel();
    {
        std::lock_guard<std::mutex> hold(resource_->lock);
        --resource_->users;
    }
    resource_->changed.notify_all();
}

bool JobThread::post(std::function<void()> work) {
    std::lock_guard<std::mutex> hold(resource_->lock);
    if (cancelled_ || !resource_->ensureThread(resource_)) return false;
    last_ = std::make_shared<Job>(Job{this, std::move(work)});
    resource_->queue.push_back(last_);
    resource_->changed.notify_all();
    return true;
}

JobThread::Progress JobThread::wait(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(resource_->lock);
    resource_->changed.wait_for(hold, patience, [&] { return cancelled_ || !last_ || last_->done; });
    if (cancelled_) return Progress::Failed;
    return !last_ || last_->done ? Progress::Done : Progress::Waiting;
}

void JobThread::cancel() {
    {
        std::lock_guard<std::mutex> hold(resource_->lock);
        cancelled_ = true;
        std::erase_if(resource_->queue, [this](const std::shared_ptr<Job>& job) { return job->user == this; });
    }
    resource_->changed.notify_all();
}

}  // namespace host::audio
