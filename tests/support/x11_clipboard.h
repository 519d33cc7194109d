#pragma once
// Holds the X clipboard for tests that paste into a program's windows: it
// hands out its text as UTF-8 to whoever asks, until it is destroyed.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class X11Clipboard {
public:
    explicit X11Clipboard(const std::string& display);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Takes the clipboard with `utf8` as its text; false when the display
    // cannot be reached or another client keeps the clipboard.
    bool offer(const std::string& utf8);

private:
    // Answers requests for the text on the connection's own thread.
    void serve();

    void* display_ = nullptr;
    unsigned long window_ = 0;
    std::mutex mutex_;
    std::string text_;
    bool claim_ = false;       // the serving thread is to take the clipboard
    bool owner_ = false;       // it did
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
