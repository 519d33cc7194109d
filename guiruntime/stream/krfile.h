#pragma once
// Launcher's file stream over the shared file buffer, and its directory
// listing, both resources of the program.
#include <memory>
#include <string>
#include <vector>

#include "guiruntime/stream/launcher_stream.h"
#include "shared/files/file_buffer.h"
#include "shared/files/folder_listing.h"

class KRFile final : public KRStream {
public:
    explicit KRFile(FileBuffer* file) : file(file) {}

    int read(char* buffer, int count) override { return file->read(buffer, count); }
    int write(const char* buffer, int count) override { return file->write(buffer, count); }
    int avail() override { return 0; }
    // True when no byte follows; never for a file opened only for writing,
    // which a reader cannot find the end of (so CopyStream into it copies
    // instead of stopping at once).
    int eof() override { return file->atEnd() ? 1 : 0; }

    std::unique_ptr<FileBuffer> file;
};

class KRDir final : public KRResource, public FolderListing {
public:
    using FolderListing::FolderListing;
};
