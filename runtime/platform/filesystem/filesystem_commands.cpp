// Main's binding of the file and folder commands. Files are streams; files
// and listings live in the module's sets for the length of a run, and unknown
// handles are runtime errors only while the debug flag is set.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/filesystem/krfilestream.h"
#include "shared/files/file_commands.h"
#include "shared/handles/handle_registry.h"

namespace {

// Both sets own their objects: an entry is deleted when its handle is closed, or by
// filesystem_destroy() at the latest.
HandleRegistry<krFileStream> fileSet;
HandleRegistry<FolderListing> listingSet;

// The handle is the object's address as an int, which the sets later look up again; this needs
// addresses that fit in an int.
template <typename T>
int toHandle(T* p) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(p));
}

struct MainFiles {
    using Text = MainText;
    static constexpr bool kWritableCopies = false;
    static constexpr bool kListsOnlyFolders = false;

    // Takes over the buffer: the stream owns it from here on, so the delete in closeFile() frees
    // both.
    static int adoptFile(FileBuffer* file) {
        auto* stream = new krFileStream(file);
        fileSet.insert(stream);
        return toHandle(stream);
    }

    static void closeFile(int handle) {
        if (krFileStream* f = fileSet.check(handle, "File does not exist")) {
            // Taken out of the set before the delete, so that the set does not hold a dead
            // pointer.
            fileSet.erase(f);
            delete f;
        }
    }

    // Gives the buffer inside the stream, or null when the check finds no such stream. The buffer
    // stays the stream's, so it must not be deleted or used after closeFile().
    static FileBuffer* file(int handle) {
        krFileStream* f = fileSet.check(handle, "File does not exist");
        return f ? &f->file() : nullptr;
    }

    static int seek(FileBuffer& file, int pos) { return file.seek(pos); }

    static int adoptListing(std::vector<std::string> names) {
        auto* listing = new FolderListing(std::move(names));
        listingSet.insert(listing);
        return toHandle(listing);
    }

    static FolderListing* listing(int handle) { return listingSet.check(handle, "Directory does not exist"); }

    // Uses find() where closeFile() uses check(), so an unknown listing handle is passed over
    // without an error message.
    static void closeDir(int handle) {
        if (FolderListing* listing = listingSet.find(handle)) {
            listingSet.erase(listing);
            delete listing;
        }
    }
};

using Commands = FileCommands<MainFiles>;
using C = FileCommand;

}  // namespace

bool filesystem_create() {
    return true;
}

// Deletes the files and listings that the program left open, so that none of them carries over
// into a later run.
void filesystem_destroy() {
    fileSet.freeAll();
    listingSet.freeAll();
}

void filesystem_link(SymbolAdder add) {
    Commands::link(add, {C::OpenFile, C::ReadFile, C::WriteFile, C::CloseFile, C::FilePos, C::SeekFile, C::ReadDir,
                         C::CloseDir, C::NextFile, C::CurrentDir, C::ChangeDir, C::CreateDir, C::DeleteDir,
                         C::FileSize, C::FileType, C::CopyFile, C::DeleteFile});
}
