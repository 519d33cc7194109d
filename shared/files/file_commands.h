#pragma once
// File streams, the file-system commands and directory listings. Every name
// goes through the path resolver; only regular files open, never blocking on
// a FIFO. A runtime binds them with a struct B that gives:
//   Text                  its way of passing strings (see main_text.h)
//   adoptFile(file)       the handle of a new file stream over an open file
//   closeFile(handle)     CloseFile
//   file(handle)          the open file a handle names, after the runtime's
//                         check; null when the command is to do nothing
//   seek(file, pos)       SeekFile's answer
//   kWritableCopies       whether CopyFile drops a read-only permission
//   kListsOnlyFolders     whether ReadDir first asks that the name is a folder
//   adoptListing(names)   the handle of a new listing
//   listing(handle)       like file(), for listings
//   closeDir(handle)      CloseDir
// The runtimes register the commands in orders of their own.
#include <initializer_list>
#include <string>
#include <vector>

#include "hostlayer/base/file_system.h"
#include "hostlayer/base/path_resolver.h"
#include "shared/files/file_buffer.h"
#include "shared/files/folder_listing.h"
#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

enum class FileCommand {
    OpenFile, ReadFile, WriteFile, CloseFile, FilePos, SeekFile,
    FileType, FileSize, DeleteFile, CopyFile,
    ChangeDir, CurrentDir, CreateDir, DeleteDir,
    ReadDir, MoreFiles, NextFile, CloseDir,
};

template <class B>
struct FileCommands {
    using Str = typename B::Text::Str;
    using Text = typename B::Text;

    static int open(Str* name, FileBuffer::Mode mode) {
        FileBuffer* file = FileBuffer::open(host::resolvePath(Text::take(name)), mode);
        return file ? B::adoptFile(file) : 0;
    }

    static int openFile(Str* name) { return open(name, FileBuffer::Mode::Update); }
    static int readFile(Str* name) { return open(name, FileBuffer::Mode::Read); }
    static int writeFile(Str* name) { return open(name, FileBuffer::Mode::Write); }
    static void closeFile(int handle) { B::closeFile(handle); }

    // FilePos and SeekFile are looked up like every other handle: a closed
    // file is never touched.
    static int filePos(int handle) {
        FileBuffer* f = B::file(handle);
        return f ? f->position() : 0;
    }

    static int seekFile(int handle, int pos) {
        FileBuffer* f = B::file(handle);
        return f ? B::seek(*f, pos) : 0;
    }

    static int fileType(Str* name) { return host::fileType(Text::take(name)); }
    static int fileSize(Str* name) { return host::fileSize(Text::take(name)); }
    static void deleteFile(Str* name) { host::deleteFile(Text::take(name)); }

    static void copyFile(Str* from, Str* to) {
        const std::string source = Text::take(from);
        host::copyFile(source, Text::take(to), B::kWritableCopies);
    }

    static void changeDir(Str* name) { host::setCurrentDir(Text::take(name)); }
    static Str* currentDir() { return Text::make(host::currentDir()); }
    static void createDir(Str* name) { host::createDir(Text::take(name)); }
    static void deleteDir(Str* name) { host::deleteDir(Text::take(name)); }

    static int readDir(Str* name) {
        const std::string folder = Text::take(name);
        if (B::kListsOnlyFolders && host::fileType(folder) != 2) return 0;
        std::vector<std::string> names;
        return host::listFolder(folder, names) ? B::adoptListing(std::move(names)) : 0;
    }

    static int moreFiles(int handle) {
        FolderListing* listing = B::listing(handle);
        return listing ? listing->more() : 0;
    }

    static Str* nextFile(int handle) {
        FolderListing* listing = B::listing(handle);
        return Text::make(listing ? listing->next() : std::string());
    }

    static void closeDir(int handle) { B::closeDir(handle); }

    static void link(SymbolAdder add, std::initializer_list<FileCommand> order) {
        for (FileCommand command : order) linkOne(add, command);
    }

    static void linkOne(SymbolAdder add, FileCommand command) {
        switch (command) {
        case FileCommand::OpenFile: return registerCommand<&openFile>(add, "%OpenFile$filename");
        case FileCommand::ReadFile: return registerCommand<&readFile>(add, "%ReadFile$filename");
        case FileCommand::WriteFile: return registerCommand<&writeFile>(add, "%WriteFile$filename");
        case FileCommand::CloseFile: return registerCommand<&closeFile>(add, "CloseFile%file_stream");
        case FileCommand::FilePos: return registerCommand<&filePos>(add, "%FilePos%file_stream");
        case FileCommand::SeekFile: return registerCommand<&seekFile>(add, "%SeekFile%file_stream%pos");
        case FileCommand::FileType: return registerCommand<&fileType>(add, "%FileType$file");
        case FileCommand::FileSize: return registerCommand<&fileSize>(add, "%FileSize$file");
        case FileCommand::DeleteFile: return registerCommand<&deleteFile>(add, "DeleteFile$file");
        case FileCommand::CopyFile: return registerCommand<&copyFile>(add, "CopyFile$file$to");
        case FileCommand::ChangeDir: return registerCommand<&changeDir>(add, "ChangeDir$dir");
        case FileCommand::CurrentDir: return registerCommand<&currentDir>(add, "$CurrentDir");
        case FileCommand::CreateDir: return registerCommand<&createDir>(add, "CreateDir$dir");
        case FileCommand::DeleteDir: return registerCommand<&deleteDir>(add, "DeleteDir$dir");
        case FileCommand::ReadDir: return registerCommand<&readDir>(add, "%ReadDir$dirname");
        case FileCommand::MoreFiles: return registerCommand<&moreFiles>(add, "%MoreFiles%dir");
        case FileCommand::NextFile: return registerCommand<&nextFile>(add, "$NextFile%dir");
        case FileCommand::CloseDir: return registerCommand<&closeDir>(add, "CloseDir%dir");
        }
    }
};
