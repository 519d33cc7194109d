// Launcher's binding of the file, file-system and listing commands: every
// handle is checked, files and listings belong to the program (closed when
// the modules stop), and no file stays open in a child process.
#include <string>
#include <vector>

#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/stream/krfile.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/files/file_commands.h"

namespace {

struct LauncherFiles {
    using Text = LauncherText;
    static constexpr bool kWritableCopies = true;
    static constexpr bool kListsOnlyFolders = true;

    static int adoptFile(FileBuffer* file) { return programHandle(new KRFile(file)); }
    static void closeFile(int handle) {
        if (handle) KRObject::release(castHandle<KRFile>(handle, "File"));
    }
    static FileBuffer* file(int handle) { return castHandle<KRFile>(handle, "File")->file.get(); }
    // A position before the start leaves the file where it is.
    static int seek(FileBuffer& file, int pos) { return pos < 0 ? file.position() : file.seek(pos); }

    static int adoptListing(std::vector<std::string> names) { return programHandle(new KRDir(std::move(names))); }
    static FolderListing* listing(int handle) { return castHandle<KRDir>(handle, "Directory"); }
    static void closeDir(int handle) {
        if (handle) KRObject::release(castHandle<KRDir>(handle, "Directory"));
    }
};

using C = FileCommand;

}  // namespace

void registerStreamCommands(SymbolAdder add);

void registerStreamFileCommands(SymbolAdder add) {
    registerStreamCommands(add);
    FileCommands<LauncherFiles>::link(
        add, {C::OpenFile, C::ReadFile, C::WriteFile, C::CloseFile, C::FilePos, C::SeekFile, C::FileType, C::FileSize,
              C::DeleteFile, C::CopyFile, C::ChangeDir, C::CurrentDir, C::CreateDir, C::DeleteDir, C::ReadDir,
              C::MoreFiles, C::NextFile, C::CloseDir});
}
