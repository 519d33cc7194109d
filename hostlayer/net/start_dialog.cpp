/*
 * Runs the dialog as a small state machine between a view and a session backend. Choosing a
 * connection opens it, fetches the games and starts the timer, whose ticks repeat the fetch; a
 * failure on that path leads back to the state with no connection. A successful join or create, or
 * a cancel, ends the dialog for good, after which user events and ticks are ignored. initialize()
 * must run first, since it fills the connection list that later indices refer to.
 */
#include "hostlayer/net/start_dialog.h"

namespace host::net {

namespace text = start_dialog_text;

namespace {

DialogMessage failure(const std::string& text) {
    return {text, "DirPlay Error", DialogMessage::Icon::Exclamation};
}

}  // namespace

void StartDialogController::initialize() {
    // The placeholder takes row 0, so each backend connection sits one row below its own index:
    // row 2 is backend connection 1.
    connections_ = {text::kNoConnection};
    for (const std::string& name : backend_.connections()) connections_.push_back(name);
    view_.setConnections(connections_);
    timerRunning_ = false;
    reset();
}

// Also runs when nothing is open, so the backend's close() must accept that.
void StartDialogController::reset() {
    closeConnection();
    view_.selectConnection(0);
    view_.enableGames(false);
    view_.enableCreate(false);
    view_.enableName(false);
    view_.setName("");
    games_.clear();
    view_.setGames({});
}

void StartDialogController::stopTimer() {
    if (timerRunning_) view_.stopRefreshTimer();
    timerRunning_ = false;
}

void StartDialogController::closeConnection() {
    stopTimer();
    backend_.close();
}

void StartDialogController::connectionChosen(int index) {
    if (ended_) return;
    if (openConnection(index)) {
        view_.enableName(true);
        view_.enableCreate(true);
    } else {
        reset();
    }
}

bool StartDialogController::openConnection(int index) {
    if (index < 1 || index >= static_cast<int>(connections_.size())) return false;
    closeConnection();
    if (!backend_.open(index - 1)) {
        view_.showMessage(failure("Unable to open " + connections_[static_cast<size_t>(index)]));
        closeConnection();
        return false;
    }
    return refreshSessions();
}

bool StartDialogController::refreshSessions() {
    if (!backend_.isOpen()) return false;
    games_.clear();
    view_.enableGames(true);
    view_.setGames({});
    std::optional<std::vector<std::string>> found = backend_.refresh();
    if (!found) {
        // The timer stops before the modal box opens, so ticks arriving behind it do not refresh
        // again.
        closeConnection();
        view_.showMessage(failure("Unable to enumerate sessions"));
        return false;
    }
    if (!timerRunning_) {
        timerRunning_ = true;
        view_.startRefreshTimer();
    }
    games_ = *found;
    if (games_.empty()) {
        // The placeholder is only shown, not stored: games_ stays empty, so activating that row
        // fails the range check in gameActivated().
        view_.setGames({text::kNoGames});
        view_.enableGames(false);
    } else {
        view_.setGames(games_);
    }
    return true;
}

void StartDialogController::gameActivated() {
    if (ended_ || !backend_.isOpen()) return;
    const int game = view_.selectedGame();
    if (game < 0 || game >= static_cast<int>(games_.size())) return;
    if (backend_.join(game)) {
        // Only the timer stops; the connection stays open for the game that follows.
        stopTimer();
        finish(Joined);
    } else {
        view_.showMessage(failure("Unable to join game"));
    }
}

void StartDialogController::createPressed() {
    if (ended_ || !backend_.isOpen()) return;
    std::string name = view_.name();
    if (name.size() > kMaxGameName) name.resize(kMaxGameName);
    if (name.empty()) {
        view_.showMessage({"Please enter a name for the new game", "DirectPlay Request", DialogMessage::Icon::Information});
        return;
    }
    if (backend_.create(name)) {
        stopTimer();
        finish(Created);
    } else {
        view_.showMessage(failure("Unable to create new game"));
    }
}

void StartDialogController::cancel() {
    if (ended_) return;
    closeConnection();
    finish(Cancelled);
}

void StartDialogController::refreshTick() {
    if (ended_ || !timerRunning_) return;
    if (!refreshSessions()) reset();
}

void StartDialogController::finish(int result) {
    // Set before view_.end(), so events raised while the view closes are ignored.
    ended_ = true;
    result_ = result;
    connections_.clear();
    games_.clear();
    view_.end(result);
}

}  // namespace host::net
