// The file and folder commands. Files are streams; listings and folder
// operations go through the file-system object, which this module owns for
// the length of a run.
#include <cstdint>
#include <string>

#include "hostlayer/base/path_resolver.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/filesystem/gxfilesystem.h"
#include "runtime/platform/filesystem/krfilestream.h"
#include "shared/handles/handle_registry.h"
#include "shared/run/command_thunk.h"

namespace {

gxFileSystem* fileSystem = nullptr;
HandleRegistry<krFileStream> fileSet;

template <typename T>
int toHandle(T* p) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(p));
}

// The live file a handle names; unknown handles are the runtime error "File
// does not exist" while the debug flag is set, else null.
krFileStream* checkFile(int handle) {
    return fileSet.check(handle, "File does not exist");
}

gxDir* checkDir(int handle) {
    return fileSystem->dirs().check(handle, "Directory does not exist");
}

int openFile(krStr* name, FileBuffer::Mode mode) {
    const std::string path = host::resolvePath(krStr::take(name));
    FileBuffer* file = FileBuffer::open(path, mode);
    if (!file) return 0;
    auto* stream = new krFileStream(file);
    fileSet.insert(stream);
    return toHandle(stream);
}

int openFileCommand(krStr* name) {
    return openFile(name, FileBuffer::Mode::Update);
}

int readFileCommand(krStr* name) {
    return openFile(name, FileBuffer::Mode::Read);
}

int writeFileCommand(krStr* name) {
    return openFile(name, FileBuffer::Mode::Write);
}

void closeFile(int handle) {
    if (krFileStream* f = checkFile(handle)) {
        fileSet.erase(f);
        delete f;
    }
}

// FilePos and SeekFile are looked up like every other handle: a closed file
// is never touched.
int filePos(int handle) {
    krFileStream* f = checkFile(handle);
    return f ? f->file().position() : 0;
}

int seekFile(int handle, int pos) {
    krFileStream* f = checkFile(handle);
    return f ? f->file().seek(pos) : 0;
}

int readDir(krStr* name) {
    return toHandle(fileSystem->openDir(krStr::take(name), 0));
}

void closeDir(int handle) {
    fileSystem->closeDir(fileSystem->dirs().find(handle));
}

krStr* nextFile(int handle) {
    gxDir* dir = checkDir(handle);
    return krStr::make(dir ? dir->getNextFile() : std::string());
}

krStr* currentDir() {
    return krStr::make(fileSystem->getCurrentDir());
}

void changeDir(krStr* name) {
    fileSystem->setCurrentDir(krStr::take(name));
}

void createDir(krStr* name) {
    fileSystem->createDir(krStr::take(name));
}

void deleteDir(krStr* name) {
    fileSystem->deleteDir(krStr::take(name));
}

int fileSize(krStr* name) {
    return fileSystem->getFileSize(krStr::take(name));
}

int fileType(krStr* name) {
    return fileSystem->getFileType(krStr::take(name));
}

void copyFile(krStr* from, krStr* to) {
    std::string source = krStr::take(from);
    fileSystem->copyFile(source, krStr::take(to));
}

void deleteFile(krStr* name) {
    fileSystem->deleteFile(krStr::take(name));
}

}  // namespace

bool filesystem_create() {
    fileSystem = new gxFileSystem;
    return true;
}

void filesystem_destroy() {
    fileSet.freeAll();
    delete fileSystem;
    fileSystem = nullptr;
}

void filesystem_link(SymbolAdder add) {
    registerCommand<&openFileCommand>(add, "%OpenFile$filename");
    registerCommand<&readFileCommand>(add, "%ReadFile$filename");
    registerCommand<&writeFileCommand>(add, "%WriteFile$filename");
    registerCommand<&closeFile>(add, "CloseFile%file_stream");
    registerCommand<&filePos>(add, "%FilePos%file_stream");
    registerCommand<&seekFile>(add, "%SeekFile%file_stream%pos");
    registerCommand<&readDir>(add, "%ReadDir$dirname");
    registerCommand<&closeDir>(add, "CloseDir%dir");
    registerCommand<&nextFile>(add, "$NextFile%dir");
    registerCommand<&currentDir>(add, "$CurrentDir");
    registerCommand<&changeDir>(add, "ChangeDir$dir");
    registerCommand<&createDir>(add, "CreateDir$dir");
    registerCommand<&deleteDir>(add, "DeleteDir$dir");
    registerCommand<&fileSize>(add, "%FileSize$file");
    registerCommand<&fileType>(add, "%FileType$file");
    registerCommand<&copyFile>(add, "CopyFile$file$to");
    registerCommand<&deleteFile>(add, "DeleteFile$file");
}
