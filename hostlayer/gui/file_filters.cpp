/*
 * Derives the chooser's filters, default extension and starting name from a comma-separated
 * extension list, by string work alone.
 */
#include "hostlayer/gui/file_requester.h"

namespace host::gui {

std::vector<FileFilter> fileFilters(const std::string& extensions) {
    if (extensions.empty()) return {{"All files", "*.*"}};
    std::vector<FileFilter> filters;
    size_t start = 0;
    for (;;) {
        const size_t comma = extensions.find(',', start);
        // For "png,jpg" the first piece is substr(0, 3) and the next search starts at 4. A
        // trailing comma adds no filter, and ",png" gives none at all.
        const std::string piece = extensions.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (piece.empty()) break;
        filters.push_back({piece + " Files", "*." + piece});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return filters;
}

std::string defaultExtension(const std::string& extensions) {
    return extensions.substr(0, extensions.find(','));
}

std::string initialFileName(const std::string& defaultName, const std::string& extensions) {
    if (defaultName.empty() && !extensions.empty()) return "*." + defaultExtension(extensions);
    return defaultName;
}

}  // namespace host::gui
