// The start dialog's rules, driven through a recording view and a scripted
// backend: enable states, requests and errors, refresh and results.
#include <gtest/gtest.h>

#include <functional>

#include "hostlayer/net/start_dialog.h"

using namespace host::net;

namespace {

// Drives StartDialogController without a window or network. The test plays the user by calling the
// controller and setting fields of the view; the controller answers through the view, which
// records what it was told, and through the backend, whose results the test scripts beforehand.
// Dialog ties the three together and initializes the controller, so a test starts with a dialog
// already shown but not connected. The timer is just a flag, so refreshes happen when a test calls
// refreshTick().
struct FakeView : StartDialogView {
    std::vector<std::string> connections, games;
    int selected = -1, gameSelection = -1, result = -1;
    bool gamesOn = true, nameOn = true, createOn = true, timer = false;
    std::string nameText;
    std::vector<DialogMessage> messages;

    void setConnections(const std::vector<std::string>& n) override { connections = n; }
    void selectConnection(int i) override { selected = i; }
    void setGames(const std::vector<std::string>& n) override { games = n; }
    void enableGames(bool on) override { gamesOn = on; }
    void enableName(bool on) override { nameOn = on; }
    void enableCreate(bool on) override { createOn = on; }
    void setName(const std::string& t) override { nameText = t; }
    std::string name() override { return nameText; }
    int selectedGame() override { return gameSelection; }
    void startRefreshTimer() override { timer = true; }
    void stopRefreshTimer() override { timer = false; }
    void showMessage(const DialogMessage& m) override { messages.push_back(m); }
    void end(int r) override { result = r; }
};

// Stands in for the network side. The Works flags decide whether a request succeeds, and created
// and joined keep the last request, with joined at -1 as long as no join was tried.
struct FakeBackend : StartDialogBackend {
    bool openWorks = true, joinWorks = true, createWorks = true;
    bool opened = false;
    std::vector<std::optional<std::vector<std::string>>> refreshes;  // answers in turn; last repeats
    size_t refreshCount = 0;
    std::string created;
    int joined = -1;

    std::vector<std::string> connections() override { return {"TCP/IP"}; }
    // Assigns and returns in one step, so a failed open also leaves the backend closed.
    bool open(int) override { return opened = openWorks; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    std::optional<std::vector<std::string>> refresh() override {
        // Answers 0, 1, 1, ... for a list of two. The list must hold at least one answer, since
        // size() - 1 wraps around on an empty one.
        const size_t i = std::min(refreshCount++, refreshes.size() - 1);
        return refreshes[i];
    }
    bool join(int game) override {
        joined = game;
        return joinWorks;
    }
    bool create(const std::string& name) override {
        created = name;
        return createWorks;
    }
};

struct Dialog {
    FakeView view;
    FakeBackend backend;
    // Declared after view and backend because it is constructed from references to both.
    StartDialogController controller{view, backend};
    // The default is one answer with an empty list: the search works but finds no games. That
    // differs from nullopt, which is a failed search.
    explicit Dialog(std::vector<std::optional<std::vector<std::string>>> refreshes = {std::vector<std::string>{}}) {
        // The answers must be in place before the controller starts, as it may call on the backend
        // from then on.
        backend.refreshes = std::move(refreshes);
        controller.initialize();
    }
    bool controlsOff() const { return !view.gamesOn && !view.nameOn && !view.createOn; }
};

TEST(StartDialog, OpensWithNoConnectionAndEverythingDisabled) {
    Dialog d;
    EXPECT_EQ(d.view.connections, (std::vector<std::string>{"<no connection>", "TCP/IP"}));
    EXPECT_EQ(d.view.selected, 0);
    EXPECT_TRUE(d.controlsOff());
    EXPECT_TRUE(d.view.games.empty());
    // Choosing "<no connection>" again after a connection closes it.
    d.controller.connectionChosen(1);
    EXPECT_TRUE(d.backend.opened);
    // The name field and the button come on with the connection, even though no games were found.
    EXPECT_TRUE(d.view.nameOn && d.view.createOn);
    d.controller.connectionChosen(0);
    EXPECT_FALSE(d.backend.opened);
    EXPECT_TRUE(d.controlsOff());
    EXPECT_FALSE(d.view.timer);
}

TEST(StartDialog, NoGamesFoundShowsDisabledAndRefreshesEverySecond) {
    // Choosing the connection uses the first answer and the tick uses the second, which is why
    // refreshCount ends at 2.
    Dialog d({std::vector<std::string>{}, std::vector<std::string>{"Arena", "Duel"}});
    d.controller.connectionChosen(1);
    // The placeholder is a line in the list like a game, so the list is disabled to keep it from
    // being chosen.
    EXPECT_EQ(d.view.games, std::vector<std::string>{"<no games found>"});
    EXPECT_FALSE(d.view.gamesOn);
    EXPECT_TRUE(d.view.timer);
    d.controller.refreshTick();
    EXPECT_EQ(d.view.games, (std::vector<std::string>{"Arena", "Duel"}));
    EXPECT_TRUE(d.view.gamesOn);
    EXPECT_EQ(d.backend.refreshCount, 2u);
}

TEST(StartDialog, RequestsAndFailuresKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> act;
        std::string text, caption;
        bool stillOpen;  // the connection stays usable
    };
    const std::vector<Case> cases = {
        {"empty name", [](Dialog& d) { d.controller.createPressed(); }, "Please enter a name for the new game",
         "DirectPlay Request", true},
        {"create fails",
         [](Dialog& d) {
             d.backend.createWorks = false;
             d.view.nameText = "Arena";
             d.controller.createPressed();
         },
         "Unable to create new game", "DirPlay Error", true},
        {"join fails",
         [](Dialog& d) {
             d.backend.joinWorks = false;
             // A game has to be selected, or activating would do nothing and joinWorks would not
             // matter.
             d.view.gameSelection = 0;
             d.controller.gameActivated();
         },
         "Unable to join game", "DirPlay Error", true},
        {"open fails",
         [](Dialog& d) {
             // The dialog is already connected here, so this also checks that a failed reopening
             // leaves no connection behind.
             d.backend.openWorks = false;
             d.controller.connectionChosen(1);
         },
         "Unable to open TCP/IP", "DirPlay Error", false},
        {"search fails",
         [](Dialog& d) {
             // Connecting has used answer 0, so the next refresh reads index min(1, 1) = 1, the
             // failure added here.
             d.backend.refreshes.push_back(std::nullopt);
             d.controller.refreshTick();
         },
         "Unable to enumerate sessions", "DirPlay Error", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh, connected dialog listing one game, so a message or flag cannot
        // carry over from the case before.
        Dialog d({std::vector<std::string>{"Arena"}});
        d.controller.connectionChosen(1);
        c.act(d);
        ASSERT_EQ(d.view.messages.size(), 1u) << c.what;
        EXPECT_EQ(d.view.messages[0].text, c.text) << c.what;
        EXPECT_EQ(d.view.messages[0].caption, c.caption) << c.what;
        EXPECT_FALSE(d.controller.ended()) << c.what;
        // A refused create or join keeps the connection for another try; a failed open or search
        // drops it and turns the controls off.
        EXPECT_EQ(d.backend.opened, c.stillOpen) << c.what;
        if (!c.stillOpen) {
            EXPECT_TRUE(d.controlsOff()) << c.what;
        }
    }
}

TEST(StartDialog, ResultsOfCancelJoinAndCreate) {
    {
        Dialog d({std::vector<std::string>{"Arena"}});
        d.controller.connectionChosen(1);
        d.controller.cancel();
        // The results are 0 for cancel, 1 for a joined game and 2 for a created one.
        EXPECT_EQ(d.view.result, 0);
        EXPECT_FALSE(d.backend.opened);
        EXPECT_FALSE(d.view.timer);
        // Cancelling also has to release the records held for the connections and the found
        // sessions.
        EXPECT_TRUE(d.controller.connectionRecords().empty());
        EXPECT_EQ(d.controller.sessionRecords(), 0u);
    }
    {
        Dialog d({std::vector<std::string>{"Arena", "Duel"}});
        d.controller.connectionChosen(1);
        d.view.gameSelection = 1;
        d.controller.gameActivated();
        // This 1 is the list index of "Duel"; the result of 1 below means joined.
        EXPECT_EQ(d.backend.joined, 1);
        EXPECT_EQ(d.view.result, 1);
        EXPECT_FALSE(d.view.timer);
    }
    {
        Dialog d;
        d.controller.connectionChosen(1);
        d.view.nameText = std::string(300, 'g');
        d.controller.createPressed();
        // Names are cut to 259 characters before they reach the backend, so 41 of the 300 are
        // dropped and creation still succeeds.
        EXPECT_EQ(d.backend.created, std::string(259, 'g'));
        EXPECT_EQ(d.view.result, 2);
    }
    {
        // Nothing selected, or the "<no games found>" line: a double click does nothing.
        Dialog d;
        d.controller.connectionChosen(1);
        // Index 0 is the placeholder here, because the default backend finds no games. joined
        // staying at -1 shows that the backend was not asked.
        d.view.gameSelection = 0;
        d.controller.gameActivated();
        EXPECT_EQ(d.backend.joined, -1);
        EXPECT_FALSE(d.controller.ended());
    }
}

}  // namespace
