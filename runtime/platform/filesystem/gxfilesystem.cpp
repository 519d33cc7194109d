#include "runtime/platform/filesystem/gxfilesystem.h"

#include <set>

#include "hostlayer/base/file_system.h"

namespace {

// The open listings of the process.
std::set<gxDir*>& openDirs() {
    static auto* dirs = new std::set<gxDir*>;
    return *dirs;
}

}  // namespace

std::string gxDir::getNextFile() {
    if (next_ >= entries_.size()) return "";
    return entries_[next_++];
}

gxFileSystem::gxFileSystem() {
    openDirs().clear();
}

gxFileSystem::~gxFileSystem() {
    for (gxDir* d : openDirs()) delete d;
    openDirs().clear();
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
    if (!host::listFolder(name, names)) return nullptr;
    gxDir* dir = new gxDir(std::move(names));
    openDirs().insert(dir);
    return dir;
}

gxDir* gxFileSystem::verifyDir(gxDir* dir) {
    return openDirs().count(dir) ? dir : nullptr;
}

void gxFileSystem::closeDir(gxDir* dir) {
    if (openDirs().erase(dir)) delete dir;
}
