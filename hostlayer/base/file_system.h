#pragma once
// Folders and file operations. Every name goes through the path resolver;
// folder names that come back use "/" and end with one.
#include <string>
#include <vector>

namespace host {

bool createDir(const std::string& name);
bool deleteDir(const std::string& name);  // the folder must be empty
bool deleteFile(const std::string& name);
// Overwrites an existing target; copying a file onto itself changes nothing.
// Source and target must be regular files (or the target missing).
// With `writableCopy` the copy takes the source's permissions with the
// owner's write permission added, so a copy of a read-only file can be
// written and copied over again.
bool copyFile(const std::string& source, const std::string& target, bool writableCopy = false);
bool setCurrentDir(const std::string& name);
std::string currentDir();
// Size of the file, or of the first match of a pattern with * and ? in its
// last component; 0 for a folder or nothing.
int fileSize(const std::string& name);
// 0 missing, 1 file, 2 folder. A FIFO, socket or device is no file that the
// file commands open, so it answers 0 as well.
int fileType(const std::string& name);
// The names of a folder, "." and ".." first, the rest in byte order, so that
// programs see the same order on every run. False when it cannot be read.
bool listFolder(const std::string& name, std::vector<std::string>& names);

}  // namespace host
