/*
 * Enters each stream in a live set on construction and removes it on destruction. A handle is a
 * stream's address, looked up in that set before any use.
 */
#include "runtime/core/stream/main_stream.h"

#include <unordered_set>

#include "shared/run/errors.h"

namespace {
// Lives as long as the process: streams may outlive any one module.
std::unordered_set<krStream*>& liveStreams() {
    static auto* set = new std::unordered_set<krStream*>;
    return *set;
}
}  // namespace

krStream::krStream() {
    liveStreams().insert(this);
}

krStream::~krStream() {
    liveStreams().erase(this);
}

krStream* findStream(int handle) {
    // Widened without sign extension, and only compared until the set confirms it.
    auto* s = reinterpret_cast<krStream*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    return liveStreams().count(s) ? s : nullptr;
}

krStream* checkStream(int handle) {
    krStream* s = findStream(handle);
    if (!s && debugMode) runtimePanic("Stream does not exist");
    return s;
}
