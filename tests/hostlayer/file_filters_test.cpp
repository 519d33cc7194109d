// The file requester's filters, default extension and initial name.
#include <gtest/gtest.h>

#include "hostlayer/gui/file_requester.h"

namespace {

using host::gui::FileFilter;

// Lays the pairs out as one list, description then pattern, so that a single comparison covers
// count, order and text.
std::vector<std::string> flatten(const std::vector<FileFilter>& filters) {
    std::vector<std::string> out;
    for (const FileFilter& f : filters) {
        out.push_back(f.description);
        out.push_back(f.pattern);
    }
    return out;
}

TEST(FileRequesterFilters, OnePairPerExtensionUpToAnEmptyPiece) {
    struct Case {
        std::string extensions;
        std::vector<std::string> pairs;
    } cases[] = {
        {"", {"All files", "*.*"}},
        {"png,bmp", {"png Files", "*.png", "bmp Files", "*.bmp"}},
        {"png,,bmp", {"png Files", "*.png"}},
        {"txt,", {"txt Files", "*.txt"}},
        {",txt", {}},
    };
    // The list stops at the first empty piece: png,,bmp loses bmp, and ,txt gives nothing at all.
    // Only a wholly empty string gives the All files pair.
    for (const Case& c : cases) EXPECT_EQ(flatten(host::gui::fileFilters(c.extensions)), c.pairs) << c.extensions;
}

TEST(FileRequesterFilters, DefaultExtensionAndInitialName) {
    EXPECT_EQ(host::gui::defaultExtension("png,bmp"), "png");
    EXPECT_EQ(host::gui::defaultExtension(""), "");
    EXPECT_EQ(host::gui::initialFileName("", "png,bmp"), "*.png");
    // The pattern is made from the first extension; with none, the name stays empty.
    EXPECT_EQ(host::gui::initialFileName("", ""), "");
    EXPECT_EQ(host::gui::initialFileName("a/b.png", "png"), "a/b.png");
}

}  // namespace
