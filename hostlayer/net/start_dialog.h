#pragma once
// The "Start Multiplayer Game" dialog without its toolkit: the controller
// holds the dialog's rules (which controls are enabled, the games list and its
// one-second refresh, the requests and error boxes, the result), a view shows
// the controls, and a backend finds, joins and creates sessions.
#include <optional>
#include <string>
#include <vector>

namespace host::net {

// The dialog's texts.
namespace start_dialog_text {
constexpr const char* kTitle = "Start Multiplayer Game";
constexpr const char* kConnection = "Connection";
constexpr const char* kGames = "Games in progress";
constexpr const char* kNewGameName = "Name for new game";
constexpr const char* kCreate = "Create new game";
constexpr const char* kCancel = "Cancel";
constexpr const char* kNoConnection = "<no connection>";
constexpr const char* kNoGames = "<no games found>";
}  // namespace start_dialog_text

// The longest game name the name field gives.
constexpr size_t kMaxGameName = 259;

struct DialogMessage {
    enum class Icon { Exclamation, Information };
    std::string text;
    std::string caption;
    Icon icon = Icon::Exclamation;
};

class StartDialogView {
public:
    virtual ~StartDialogView() = default;
    virtual void setConnections(const std::vector<std::string>& names) = 0;
    virtual void selectConnection(int index) = 0;
    virtual void setGames(const std::vector<std::string>& names) = 0;
    virtual void enableGames(bool enabled) = 0;
    virtual void enableName(bool enabled) = 0;
    virtual void enableCreate(bool enabled) = 0;
    virtual void setName(const std::string& text) = 0;
    virtual std::string name() = 0;
    // The selected row of the games list, -1 for none.
    virtual int selectedGame() = 0;
    // While the timer runs the view calls refreshTick() once a second.
    virtual void startRefreshTimer() = 0;
    virtual void stopRefreshTimer() = 0;
    // A modal message box over the dialog.
    virtual void showMessage(const DialogMessage& message) = 0;
    // Closes the dialog with its result.
    virtual void end(int result) = 0;
};

class StartDialogBackend {
public:
    virtual ~StartDialogBackend() = default;
    // The connections this machine can use, by name.
    virtual std::vector<std::string> connections() = 0;
    // Opens a connection (an index into connections()) and starts searching.
    virtual bool open(int connection) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The names of the games found so far; nullopt when the search failed.
    virtual std::optional<std::vector<std::string>> refresh() = 0;
    // Joins a game of the last refresh; creates a game. True on success.
    virtual bool join(int game) = 0;
    virtual bool create(const std::string& name) = 0;
};

class StartDialogController {
public:
    StartDialogController(StartDialogView& view, StartDialogBackend& backend) : view_(view), backend_(backend) {}

    // Results: 0 cancelled, 1 joined a listed game, 2 created a new game.
    enum Result { Cancelled = 0, Joined = 1, Created = 2 };

    // What the view reports.
    void initialize();
    void connectionChosen(int index);
    void gameActivated();
    void createPressed();
    void cancel();  // the Cancel button, the close box and Escape
    void refreshTick();

    bool ended() const { return ended_; }
    int result() const { return result_; }
    // Connection records, "<no connection>" first; empty once the dialog ended.
    const std::vector<std::string>& connectionRecords() const { return connections_; }
    size_t sessionRecords() const { return games_.size(); }

private:
    void reset();
    void closeConnection();
    bool openConnection(int index);
    bool refreshSessions();
    void stopTimer();
    void finish(int result);

    StartDialogView& view_;
    StartDialogBackend& backend_;
    std::vector<std::string> connections_;
    std::vector<std::string> games_;
    bool timerRunning_ = false;
    bool ended_ = false;
    int result_ = Cancelled;
};

}  // namespace host::net
