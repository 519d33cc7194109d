#pragma once
// The file requester: filters made from a comma-separated extension list, a
// default extension, and the chooser itself. Texts are Windows-1252.
#include <optional>
#include <string>
#include <vector>

namespace host::gui {

struct FileFilter {
    std::string description;  // "png Files"
    std::string pattern;      // "*.png"
};

// One filter per piece of `extensions` in order, up to the first empty piece;
// with no extensions at all, "All files" for "*.*".
std::vector<FileFilter> fileFilters(const std::string& extensions);

// The first extension, up to the first comma ("" for none).
std::string defaultExtension(const std::string& extensions);

// The name the chooser starts with: the default name, or "*." and the default
// extension when that is empty and extensions are given.
std::string initialFileName(const std::string& defaultName, const std::string& extensions);

struct FileRequest {
    std::string prompt;
    std::string extensions;
    bool save = false;
    std::string defaultName;
};

// The chosen path, or nullopt when cancelled or there is no display.
std::optional<std::string> requestFile(const FileRequest& request);

}  // namespace host::gui
