#pragma once
// The session layer of the multiplay commands: the one open session and the
// three ways to get one (the start dialog, hosting and joining by name).
#include <string>

#include "hostlayer/net/session.h"

// The open session, or null.
host::net::Session* dpSession();

void dpInit();
void dpShutdown();
void dpClose();
// 0 cancelled or failed, 1 joined a listed game, 2 created a new game.
int dpStartDialog();
// 2 on success, else 0.
int dpHostGame(const std::string& name);
// 1 on success, else 0.
int dpJoinGame(const std::string& name, const std::string& address);
