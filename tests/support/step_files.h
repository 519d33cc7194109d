#pragma once
// Steps shared with a test program through files: the program creates
// <dir>/shownN when it has shown something and goes on once the test has
// created <dir>/goN.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// True once the file exists; false after two minutes.
inline bool waitForFile(const std::string& path) {
    for (int i = 0; i < 1200; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline void touch(const std::string& path) {
    std::ofstream(path).put('\n');
}
