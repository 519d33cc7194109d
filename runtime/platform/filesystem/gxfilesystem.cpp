/*
 * Passes file and folder operations on to the host layer and keeps the open directory listings.
 * openDir() reads all names at once into a registered gxDir, and getNextFile() then walks that
 * copy without going back to the disk. A listing lives until closeDir() or the destructor of the
 * file system deletes it.
 */
#include "runtime/platform/filesystem/gxfilesystem.h"

#include "hostlayer/base/file_system.h"

std::string gxDir::getNextFile() {
    // With two entries the third call finds next_ at 2 and returns an empty string; next_ then
    // stays put, so later calls do the same.
    if (next_ >= entries_.size()) return "";
    return entries_[next_++];
}

gxFileSystem::gxFileSystem() = default;

gxFileSystem::~gxFileSystem() {
    dirs_.freeAll();
}

bool gxFileSystem::createDir(const std::string& name) {
    return host::createDir(name);
}

bool gxFileSystem::deleteDir(const std::string& name) {
    return host::deleteDir(name);
}

bool gxFileSystem::deleteFile(const std::string& name) {
    return host::deleteFile(name);
}

bool gxFileSystem::copyFile(const std::string& source, const std::string& target) {
    return host::copyFile(source, target);
}

bool gxFileSystem::setCurrentDir(const std::string& name) {
    return host::setCurrentDir(name);
}

std::string gxFileSystem::getCurrentDir() {
    return host::currentDir();
}

int gxFileSystem::getFileSize(const std::string& name) {
    return host::fileSize(name);
}

int gxFileSystem::getFileType(const std::string& name) {
    return host::fileType(name);
}

gxDir* gxFileSystem::openDir(const std::string& name, int) {
    std::vector<std::string> names;
    // A folder that cannot be listed gives null, and nothing is registered.
    if (!host::listFolder(name, names)) return nullptr;
    gxDir* dir = new gxDir(std::move(names));
    dirs_.insert(dir);
    return dir;
}

void gxFileSystem::closeDir(gxDir* dir) {
    // The delete depends on erase() finding the listing, so closing the same one twice does not
    // free it twice.
    if (dirs_.erase(dir)) delete dir;
}
