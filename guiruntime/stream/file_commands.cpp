// File streams, the file-system commands and directory listings. Every name
// goes through the path resolver; only regular files open, never blocking on
// a FIFO, and no file stays open in a child process (close-on-exec).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "guiruntime/run/system_commands.h"
#include "guiruntime/stream/krfile.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/file_system.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "shared/run/command_thunk.h"

namespace {

// A listing read whole when it is opened, "." and ".." first, then the names
// in byte order.
class FolderListing final : public KRDir {
public:
    // The names are moved in, so a long listing is not copied a second time.
    explicit FolderListing(std::vector<std::string> names) : names_(std::move(names)) {}
    bool more() override { return next_ < names_.size(); }
    // Past the last name it gives an empty string and leaves next_ where it is, so further calls
    // give the same.
    std::string nextFile() override { return more() ? names_[next_++] : std::string(); }

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
};

KRFile* fileOf(int handle) {
    return castHandle<KRFile>(handle, "File");
}

KRDir* dirOf(int handle) {
    return castHandle<KRDir>(handle, "Directory");
}

// Opens in two steps and gives 0 when either fails. The descriptor belongs to this function until
// fdopen succeeds; after that the FILE owns it, and the KRFile closes both with one fclose.
int openWith(KRString* name, host::OpenFor access, const char* mode) {
    const int fd = host::openFileStream(host::resolvePath(name->str()), access);
    if (fd < 0) return 0;
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        ::close(fd);
        return 0;
    }
    // The flag is false only for a file opened for writing, whose eof then answers 0 without
    // trying to read.
    return programHandle(new KRFile(f, access != host::OpenFor::Writing));
}

// The access and the fdopen mode must agree: a descriptor opened for reading cannot carry a mode
// that writes. Change the two together.
int openFile(KRString* name) {
    return openWith(name, host::OpenFor::Updating, "r+b");
}
int readFile(KRString* name) {
    return openWith(name, host::OpenFor::Reading, "rb");
}
int writeFile(KRString* name) {
    return openWith(name, host::OpenFor::Writing, "wb");
}
// A failed open gives handle 0, so a program may close it without a test; any other value has to
// pass the cast.
void closeFile(int handle) {
    if (handle) KRObject::release(fileOf(handle));
}
int filePos(int handle) {
    return fileOf(handle)->pos();
}
// Gives the position reached, which after a failed seek is the old one.
int seekFile(int handle, int pos) {
    return fileOf(handle)->seek(pos);
}

int fileType(KRString* name) {
    return host::fileType(name->str());
}
int fileSize(KRString* name) {
    return host::fileSize(name->str());
}
void deleteFile(KRString* name) {
    host::deleteFile(name->str());
}
// The copy never keeps a read-only permission of the source.
void copyFile(KRString* from, KRString* to) {
    host::copyFile(from->str(), to->str(), true);
}
void changeDir(KRString* name) {
    host::setCurrentDir(name->str());
}
KRString* currentDir() {
    return KRString::make(host::currentDir());
}
void createDir(KRString* name) {
    host::createDir(name->str());
}
void deleteDir(KRString* name) {
    host::deleteDir(name->str());
}

int readDir(KRString* name) {
    // Only type 2 goes on to be listed. A name of another type gives 0, the same answer as a
    // listing that fails below.
    if (host::fileType(name->str()) != 2) return 0;
    std::vector<std::string> names;
    if (!host::listFolder(name->str(), names)) return 0;
    // The listing keeps its own names, so files made or deleted while the program walks it do not
    // shift its place.
    return programHandle(new FolderListing(std::move(names)));
}
int moreFiles(int handle) {
    return dirOf(handle)->more();
}
// After the last name the program gets the shared empty string.
KRString* nextFile(int handle) {
    return KRString::make(dirOf(handle)->nextFile());
}
void closeDir(int handle) {
    if (handle) KRObject::release(dirOf(handle));
}

}  // namespace

void registerStreamCommands(SymbolAdder add);

void registerStreamFileCommands(SymbolAdder add) {
    // One call links the general stream commands as well, so the file commands do not come without
    // them.
    registerStreamCommands(add);
    // The sign before a name gives the result, % for an int and $ for a string, with no sign for
    // no result. Each sign after the name starts one argument, so a signature must change along
    // with its function.
    registerCommand<openFile>(add, "%OpenFile$filename");
    registerCommand<readFile>(add, "%ReadFile$filename");
    registerCommand<writeFile>(add, "%WriteFile$filename");
    registerCommand<closeFile>(add, "CloseFile%file_stream");
    registerCommand<filePos>(add, "%FilePos%file_stream");
    registerCommand<seekFile>(add, "%SeekFile%file_stream%pos");
    registerCommand<fileType>(add, "%FileType$file");
    registerCommand<fileSize>(add, "%FileSize$file");
    registerCommand<deleteFile>(add, "DeleteFile$file");
    registerCommand<copyFile>(add, "CopyFile$file$to");
    registerCommand<changeDir>(add, "ChangeDir$dir");
    registerCommand<currentDir>(add, "$CurrentDir");
    registerCommand<createDir>(add, "CreateDir$dir");
    registerCommand<deleteDir>(add, "DeleteDir$dir");
    registerCommand<readDir>(add, "%ReadDir$dirname");
    registerCommand<moreFiles>(add, "%MoreFiles%dir");
    registerCommand<nextFile>(add, "$NextFile%dir");
    registerCommand<closeDir>(add, "CloseDir%dir");
}
