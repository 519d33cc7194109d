#pragma once
// A thread for work that may block for ever (a drive that does not answer, a
// disc image that is a FIFO nobody writes to), shared by every user that
// names the same resource: it runs their jobs one at a time in the order
// they were posted. A job that never returns so holds up only the later jobs
// of its resource and never a user, who waits for a job only as long as it
// chooses; and however often such a resource is used, it has one thread. The
// thread ends when no job is left and no user holds the resource.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace host::audio {

class JobThread {
public:
    explicit JobThread(const std::string& resource);
    ~JobThread();  // cancel(); a job still running finishes alone
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Queues a job; false after cancel() or when no thread could be started
    // for it. What a job touches must be owned by the job, since it may
    // outlive the JobThread.
    bool post(std::function<void()> job);

    enum class Progress {
        Done,     // the job posted last has run (or none was posted)
        Waiting,  // it is queued or running
        Failed,   // cancelled
    };
    // Waits at most `patience` for the job posted last.
    Progress wait(std::chrono::milliseconds patience);

    // From any thread: the jobs of this user that have not started never
    // run, and every wait and later post fails.
    void cancel();

private:
    struct Resource;
    struct Job;
    std::shared_ptr<Resource> resource_;
    std::shared_ptr<Job> last_;
    bool cancelled_ = false;  // guarded by the resource's lock
};

}  // namespace host::audio
