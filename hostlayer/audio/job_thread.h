#pragma once
// A thread of one decoder's own for work that may block for ever (a drive
// that does not answer, a disc image that is a FIFO nobody writes to). The
// decoder waits for each job, unless it is cancelled: then it goes on at once
// and the job finishes, or never does, alone. So stopping a play or ending
// the program never waits on the drive.
#include <functional>
#include <memory>
#include <thread>

namespace host::audio {

class JobThread {
public:
    JobThread();
    ~JobThread();  // lets a job still running finish alone
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Runs the job on the thread and waits for it; false, at once, after
    // cancel(). What a job touches must outlive the JobThread (the job owns
    // it) since a cancelled job may still be running.
    bool run(std::function<void()> job);
    // From any thread: the waiting run() and every later one answer false.
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;  // started by the first job
};

}  // namespace host::audio
