#pragma once
// Folders and file operations of the platform, and directory listings. Every
// name goes through the path resolver; folder names the runtime returns use
// "/" and end with one.
#include <string>
#include <vector>

#include "shared/handles/handle_registry.h"

// One directory listing, read whole when it is opened and sorted, "." and ".."
// first, so that programs see the same order on every run.
class gxDir {
public:
    explicit gxDir(std::vector<std::string> entries) : entries_(std::move(entries)) {}

    // The next entry name; an empty string once the listing is exhausted.
    std::string getNextFile();

private:
    std::vector<std::string> entries_;
    size_t next_ = 0;
};

class gxFileSystem {
public:
    gxFileSystem();
    ~gxFileSystem();  // deletes the listings still open

    gxFileSystem(const gxFileSystem&) = delete;
    gxFileSystem& operator=(const gxFileSystem&) = delete;

    bool createDir(const std::string& name);
    bool deleteDir(const std::string& name);  // the folder must be empty
    bool deleteFile(const std::string& name);
    // Overwrites an existing target; copying a file onto itself changes nothing.
    bool copyFile(const std::string& source, const std::string& target);
    bool setCurrentDir(const std::string& name);
    std::string getCurrentDir();
    // Size of the file, or of the first match of a pattern with * and ? in its
    // last component; 0 for a folder or nothing.
    int getFileSize(const std::string& name);
    // 0 missing, 1 file, 2 folder.
    int getFileType(const std::string& name);

    gxDir* openDir(const std::string& name, int flags);
    const HandleRegistry<gxDir>& dirs() const { return dirs_; }
    void closeDir(gxDir* dir);

private:
    HandleRegistry<gxDir> dirs_;  // the open listings
};
