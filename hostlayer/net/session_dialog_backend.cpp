/*
 * Runs the start dialog's search and opens the session chosen there. open() starts a finder,
 * refresh() publishes its list in found_, and join() takes an index into that list, so it needs a
 * refresh() first. The resulting session waits in session_ for takeSession().
 */
#include "hostlayer/net/session_dialog_backend.h"

namespace host::net {

std::vector<std::string> SessionDialogBackend::connections() {
    return {"TCP/IP"};
}

bool SessionDialogBackend::open(int connection) {
    close();
    if (connection != 0) return false;
    finder_ = std::make_unique<SessionFinder>(settings_, settings_.dialogSearch);
    if (!finder_->ok()) {
        finder_.reset();
        return false;
    }
    finder_->ask();
    // Hosts nearby answer within moments: the first list already shows them.
    finder_->collect(150);
    return true;
}

void SessionDialogBackend::close() {
    finder_.reset();
    found_.clear();
}

std::optional<std::vector<std::string>> SessionDialogBackend::refresh() {
    if (!finder_) return std::nullopt;
    finder_->collect(0);
    found_ = finder_->sessions();
    // Asked after collecting: refresh() does not wait, so these answers are for the next call to
    // pick up.
    finder_->ask();
    std::vector<std::string> names;
    for (const FoundSession& s : found_) names.push_back(s.name);
    return names;
}

bool SessionDialogBackend::join(int game) {
    if (game < 0 || game >= static_cast<int>(found_.size())) return false;
    session_ = Session::join(found_[static_cast<size_t>(game)], settings_);
    // Only success ends the search; after a failure found_ keeps its indexes for another try.
    if (session_) close();
    return session_ != nullptr;
}

bool SessionDialogBackend::create(const std::string& name) {
    session_ = Session::host(name, settings_);
    if (session_) close();
    return session_ != nullptr;
}

}  // namespace host::net
