#pragma once
// A file stream over the C library's stdio.
#include <cstdio>
#include <string>

#include "guiruntime/stream/krstream.h"

class KRFile final : public KRStream {
public:
    KRFile(std::FILE* file, bool readable) : file_(file), readable_(readable) {}
    ~KRFile() override;

    int read(char* buffer, int count) override;
    int write(const char* buffer, int count) override;
    int avail() override { return 0; }
    // True when no character follows; never for a file opened only for
    // writing, which a reader cannot find the end of (so CopyStream into it
    // copies instead of stopping at once).
    int eof() override;
    int pos();
    int seek(int position);  // the new position

private:
    std::FILE* file_;
    bool readable_;
};

class KRDir : public KRResource {
public:
    virtual bool more() = 0;
    virtual std::string nextFile() = 0;
};
