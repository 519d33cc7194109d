// Main's binding of the file and folder commands. Files are streams; files
// and listings live in the module's sets for the length of a run, and unknown
// handles are runtime errors only while the debug flag is set.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/filesystem/krfilestream.h"
#include "shared/files/file_commands.h"

namespace {

std::set<krFileStream*> fileSet;
std::set<FolderListing*> listingSet;

template <typename T>
T* fromHandle(int handle) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
}

template <typename T>
int toHandle(T* p) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(p));
}

// The live member of `set` a handle names; an unknown handle is the runtime
// error `missing` while the debug flag is set, else null.
template <typename T>
T* checked(std::set<T*>& set, int handle, const char* missing) {
    auto it = set.find(fromHandle<T>(handle));
    if (it != set.end()) return *it;
    if (debugMode) runtimePanic(missing);
    return nullptr;
}

template <typename T>
void deleteAll(std::set<T*>& set) {
    while (!set.empty()) {
        T* object = *set.begin();
        set.erase(set.begin());
        delete object;
    }
}

struct MainFiles {
    using Text = MainText;
    static constexpr bool kWritableCopies = false;
    static constexpr bool kListsOnlyFolders = false;

    static int adoptFile(FileBuffer* file) {
        auto* stream = new krFileStream(file);
        fileSet.insert(stream);
        return toHandle(stream);
    }

    static void closeFile(int handle) {
        if (krFileStream* f = checked(fileSet, handle, "File does not exist")) {
            fileSet.erase(f);
            delete f;
        }
    }

    static FileBuffer* file(int handle) {
        krFileStream* f = checked(fileSet, handle, "File does not exist");
        return f ? &f->file() : nullptr;
    }

    static int seek(FileBuffer& file, int pos) { return file.seek(pos); }

    static int adoptListing(std::vector<std::string> names) {
        auto* listing = new FolderListing(std::move(names));
        listingSet.insert(listing);
        return toHandle(listing);
    }

    static FolderListing* listing(int handle) { return checked(listingSet, handle, "Directory does not exist"); }

    static void closeDir(int handle) {
        if (listingSet.erase(fromHandle<FolderListing>(handle))) delete fromHandle<FolderListing>(handle);
    }
};

using Commands = FileCommands<MainFiles>;
using C = FileCommand;

}  // namespace

bool filesystem_create() {
    return true;
}

void filesystem_destroy() {
    deleteAll(fileSet);
    deleteAll(listingSet);
}

void filesystem_link(SymbolAdder add) {
    Commands::link(add, {C::OpenFile, C::ReadFile, C::WriteFile, C::CloseFile, C::FilePos, C::SeekFile, C::ReadDir,
                         C::CloseDir, C::NextFile, C::CurrentDir, C::ChangeDir, C::CreateDir, C::DeleteDir,
                         C::FileSize, C::FileType, C::CopyFile, C::DeleteFile});
}
