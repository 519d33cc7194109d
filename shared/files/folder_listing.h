#pragma once
// One directory listing, read whole when it is opened and sorted, "." and ".."
// first, so that programs see the same order on every run.
#include <string>
#include <vector>

class FolderListing {
public:
    explicit FolderListing(std::vector<std::string> names) : names_(std::move(names)) {}

    bool more() const { return next_ < names_.size(); }
    // The next name; an empty string once the listing is exhausted.
    std::string next() { return more() ? names_[next_++] : std::string(); }

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
};
