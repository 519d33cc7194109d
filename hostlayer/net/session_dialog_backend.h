#pragma once
// The start dialog's backend over the session protocol: one connection,
// "TCP/IP", whose search goes to the addresses the settings name.
#include <memory>

#include "hostlayer/net/session.h"
#include "hostlayer/net/start_dialog.h"

namespace host::net {

class SessionDialogBackend : public StartDialogBackend {
public:
    explicit SessionDialogBackend(const SessionSettings& settings) : settings_(settings) {}

    std::vector<std::string> connections() override;
    bool open(int connection) override;
    void close() override;
    bool isOpen() const override { return finder_ != nullptr; }
    std::optional<std::vector<std::string>> refresh() override;
    bool join(int game) override;
    bool create(const std::string& name) override;

    // The session that a join or a creation opened.
    std::unique_ptr<Session> takeSession() { return std::move(session_); }

private:
    SessionSettings settings_;
    std::unique_ptr<SessionFinder> finder_;
    std::vector<FoundSession> found_;
    std::unique_ptr<Session> session_;
};

}  // namespace host::net
