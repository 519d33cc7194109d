/*
 * Reads, writes and places a C FILE that the object owns and closes, with a count of zero or less
 * moving nothing.
 */
#include "guiruntime/stream/krfile.h"

KRFile::~KRFile() {
    std::fclose(file_);
}

int KRFile::read(char* buffer, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int KRFile::write(const char* buffer, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), file_));
}

int KRFile::eof() {
    if (!readable_) return 0;
    const int c = std::fgetc(file_);
    if (c == EOF) return 1;
    // Put back so that the test takes nothing from the next read.
    std::ungetc(c, file_);
    return 0;
}

int KRFile::pos() {
    return static_cast<int>(std::ftell(file_));
}

int KRFile::seek(int position) {
    // A negative position fails and leaves the place unchanged.
    std::fseek(file_, position, SEEK_SET);
    return static_cast<int>(std::ftell(file_));
}
