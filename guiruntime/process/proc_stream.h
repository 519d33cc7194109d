#pragma once
// The stream of a child process: reads take its standard output and error,
// writes feed its standard input.
#include "guiruntime/stream/launcher_stream.h"

class ProcStream final : public KRStream {
public:
    ProcStream(int output, int input) : output_(output), input_(input) {}
    ~ProcStream() override;

    int read(char* buffer, int count) override;
    int write(const char* buffer, int count) override;
    int avail() override;
    int eof() override;

private:
    void failed(int error);  // state 1 for a closed pipe, -1 for anything else

    int output_;
    int input_;
    int state_ = 0;  // 0 open, 1 the other side closed the pipe, -1 other error
};
