// The host's seals as a new host and a follower check them: a tail that a
// follower hands on is taken only as the host sealed it (each Entry as it
// was, none addressed to the follower missing, the seals unbroken up to the
// position it claims, signed by the lost host), and a departure only with
// the lost host's seal of it. The frames are those a member of a real host
// log gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hostlayer/net/session_identity.h"
#include "hostlayer/net/session_seal.h"
#include "hostlayer/net/session_sequence.h"
#include "hostlayer/net/session_wire.h"

using namespace host::net;

namespace {

constexpr uint32_t kHost = 1;
constexpr uint32_t kSource = 3;  // the member that hands on its tail

Item message(uint32_t origin, uint32_t to, const std::string& text, uint64_t replayOf = 0) {
    Item item;
    item.origin = origin;
    item.count = 1;
    item.type = wire::Frame::Message;
    wire::Writer w;
    w.u32(origin << 20 | 1).u32(0).bytes(text.data(), text.size());
    item.payload = w.data();
    item.to = to;
    item.replayOf = replayOf;
    return item;
}

Item left(uint32_t machine) {
    Item item;
    item.origin = kHost;
    item.count = 2;
    item.type = wire::Frame::MachineLeft;
    wire::Writer w;
    w.u32(machine);
    item.payload = w.data();
    item.except = machine;
    return item;
}

wire::Frame typeOf(const std::string& frame) {
    return static_cast<wire::Frame>(frame[5]);
}

std::string payloadOf(const std::string& frame) {
    return frame.substr(wire::kHeaderSize);
}

uint64_t positionOf(const std::string& entryFrame) {
    Item item;
    readEntry(payloadOf(entryFrame), item);
    return item.position;
}

// A host's log of six positions, sealed, and what it feeds the source:
// 1 from the host to all, 2 from machine 2 to the source alone, 3 from the
// source, 4 the departure of machine 4 (sealed alone), 5 a replay, 6 from
// the host to all; then 7 from machine 2 to all, not sealed yet.
struct SealedLog {
    Identity host;
    wire::InstanceId instance{{7, 7, 7}};
    HostLog log;
    std::vector<std::string> fed;

    SealedLog() {
        log.addReader(2, 0);
        log.addReader(kSource, 0);
        log.append(message(kHost, 0, "one"));
        log.append(message(2, kSource, "two"));
        log.append(message(kSource, 0, "three"));
        log.append(left(4));
        log.append(message(kHost, 0, "five", 2));
        log.append(message(kHost, 0, "six"));
        sealNumbered(log, {host, instance, kHost});
        log.append(message(2, 0, "seven"));
        log.sendNext(
            kSource, SIZE_MAX, true,
            [&](const std::string& seal) {
                fed.push_back(seal);
                return true;
            },
            [&](const Item& item) {
                fed.push_back(item.wireFrame);
                return true;
            },
            [](const Item&) { return true; });
    }
    std::string sealOf(uint64_t position) const {
        for (const std::string& f : fed) {
            Seal seal;
            if (typeOf(f) == wire::Frame::Seal && readSeal(payloadOf(f), seal) && seal.first <= position &&
                position <= seal.last)
                return f;
        }
        return {};
    }
};

// What the check made of a tail: taken or refused, and the positions that count.
struct Outcome {
    bool taken = true;
    std::vector<uint64_t> counted;
};

Outcome check(const std::vector<std::string>& frames, const TailCheck::Source& source) {
    TailCheck check(source);
    Outcome out;
    for (const std::string& f : frames) {
        if (typeOf(f) == wire::Frame::Seal) {
            out.taken = check.takeSeal(payloadOf(f));
        } else {
            Item item;
            bool counts = false;
            out.taken = readEntry(payloadOf(f), item) && check.takeEntry(payloadOf(f), item, counts);
            if (counts) out.counted.push_back(item.position);
        }
        if (!out.taken) return out;
    }
    out.taken = check.finish();
    return out;
}

struct TailCase {
    const char* name;
    std::function<void(std::vector<std::string>&, TailCheck::Source&, const SealedLog&)> change;
    bool taken;
    std::vector<uint64_t> counted;
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.name;
}

void dropEntry(std::vector<std::string>& frames, uint64_t position) {
    std::erase_if(frames, [&](const std::string& f) {
        return typeOf(f) == wire::Frame::Entry && positionOf(f) == position;
    });
}

const TailCase kTails[] = {
    {"AsFed", [](auto&, auto&, const auto&) {}, true, {1, 2, 4, 5, 6}},
    {"AReplayMissing", [](auto& f, auto&, const auto&) { dropEntry(f, 5); }, true, {1, 2, 4, 6}},
    {"AboveTheClaimIgnored", [](auto&, auto& s, const auto&) { s.claim = 4; }, true, {1, 2, 4}},
    {"BelowTheStartIgnored", [](auto&, auto& s, const auto&) { s.start = 2; }, true, {4, 5, 6}},
    {"AnEntryChanged",
     [](auto& f, auto&, const auto&) {
         for (std::string& x : f) {
             if (typeOf(x) == wire::Frame::Entry && positionOf(x) == 6) x.back() = 'X';
         }
     },
     false,
     {}},
    {"AnEntryToItMissing", [](auto& f, auto&, const auto&) { dropEntry(f, 2); }, false, {}},
    {"ALastEntryToItMissing", [](auto& f, auto&, const auto&) { dropEntry(f, 6); }, false, {}},
    {"ASealMissing",
     [](auto& f, auto&, const auto& log) { std::erase(f, log.sealOf(4)); },
     false,
     {}},
    // The source settled what lies below its first seal (every machine
    // acknowledged it): the check starts there.
    {"SealsStartingAbove",
     [](auto& f, auto& s, const auto& log) {
         std::erase(f, log.sealOf(1));
         dropEntry(f, 1);
         dropEntry(f, 2);
         s.start = 0;
     },
     true,
     {4, 5, 6}},
    // An Entry below the first seal the source sends has no record.
    {"AnEntryBelowItsFirstSeal",
     [](auto& f, auto& s, const auto& log) {
         std::erase(f, log.sealOf(1));
         s.start = 0;
     },
     false,
     {}},
    // Above the seals and the last Entry.
    {"AClaimAboveTheSeals", [](auto&, auto& s, const auto&) { s.claim = 8; }, false, {}},
    {"SignedByAnother", [](auto&, auto& s, const auto&) { s.key = Identity().publicKey(); }, false, {}},
    {"OutOfOrder", [](auto& f, auto&, const auto&) { std::swap(f[1], f[2]); }, false, {}},
    // The host sends Entries before it seals them: each seal follows.
    {"AnEntryBeforeItsSeal",
     [](auto& f, auto&, const auto& log) {
         auto seal = std::find(f.begin(), f.end(), log.sealOf(6));
         std::iter_swap(seal, seal + 1);
     },
     true,
     {1, 2, 4, 5, 6}},
    // The host went before it sealed the last: an Entry at the claim bears
    // it out (the new host takes of those only what nobody else vouches
    // for), and none may be the host's own, which members hold for a seal.
    {"AMembersEntryAboveTheSeals", [](auto&, auto& s, const auto&) { s.claim = 7; }, true, {1, 2, 4, 5, 6, 7}},
    {"AClaimUnsealedAndNoEntryAtIt",
     [](auto& f, auto& s, const auto&) {
         dropEntry(f, 7);
         s.claim = 7;
     },
     false,
     {}},
    {"TheHostsOwnAboveTheSeals", [](auto& f, auto&, const auto& log) { std::erase(f, log.sealOf(6)); }, false, {}},
};

class SessionSealTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(SessionSealTail, IsTakenOnlyAsTheHostSealedIt) {
    const TailCase& c = GetParam();
    SealedLog sealed;
    std::vector<std::string> frames = sealed.fed;
    TailCheck::Source source;
    source.instance = sealed.instance;
    source.lostHost = kHost;
    source.key = sealed.host.publicKey();
    source.machine = kSource;
    source.start = 0;
    source.claim = 6;
    c.change(frames, source, sealed);
    const Outcome out = check(frames, source);
    EXPECT_EQ(out.taken, c.taken);
    if (c.taken) {
        EXPECT_EQ(out.counted, c.counted);
    }
}

INSTANTIATE_TEST_SUITE_P(Session, SessionSealTail, ::testing::ValuesIn(kTails),
                         [](const auto& info) { return std::string(info.param.name); });

// A member's own submissions have their places in the tail it hands on: the
// host tells it where each stands (Numbered), its outbox holds the words,
// and the tail carries each Entry as the host sealed it, at its place; the
// last, above the seals, bears out the member's claim.
TEST(SessionSeal, AMemberHandsOnItsOwnEntriesInTheirPlaces) {
    Identity host;
    const wire::InstanceId instance{{5}};
    HostLog log;
    log.addReader(kSource, 0);
    SequenceView view;
    auto own = [&](uint32_t count, const std::string& text) {
        Item item = message(kSource, 0, text);
        item.count = count;
        view.addToOutbox({count, item.type, item.payload});
        log.append(item);
    };
    log.append(message(kHost, 0, "one"));
    own(1, "two");
    log.append(message(2, 0, "three"));
    sealNumbered(log, {host, instance, kHost});
    own(2, "four");
    int numbered = 0;
    log.sendNext(
        kSource, SIZE_MAX, true,
        [&](const std::string& f) {
            Seal seal;
            EXPECT_TRUE(readSeal(payloadOf(f), seal));
            view.keepSeal(seal.first, seal.last, seal.startsChain(), f);
            return true;
        },
        [&](const Item& item) {
            view.keep(item);
            return true;
        },
        [&](const Item& item) {
            Item place;
            place.position = item.position;
            place.count = item.count;
            place.origin = kSource;
            place.ownPlace = true;
            view.keep(place);
            ++numbered;
            return true;
        });
    EXPECT_EQ(numbered, 2);
    // Sent one Entry a part, as a slow connection takes it: each part
    // resumes where the last ended.
    std::vector<std::string> tail;
    SequenceView::TailCursor at{0, 0, 0};
    int parts = 1;
    for (bool room = true; !view.sendTail(at, [&](const std::string& f) { tail.push_back(f); },
                                          [&] { return std::exchange(room, false); });
         room = true) {
        ++parts;
    }
    EXPECT_EQ(parts, 4);
    TailCheck::Source source{instance, kHost, host.publicKey(), kSource, 0, 4};
    const Outcome out = check(tail, source);
    EXPECT_TRUE(out.taken);
    EXPECT_EQ(out.counted, (std::vector<uint64_t>{1, 2, 3, 4}));
    for (uint64_t position : {2, 4}) {
        auto at = std::find_if(tail.begin(), tail.end(), [&](const std::string& f) {
            return typeOf(f) == wire::Frame::Entry && positionOf(f) == position;
        });
        ASSERT_NE(at, tail.end()) << position;
        EXPECT_EQ(*at, log.item(position)->wireFrame) << position;
    }
}

// The host seals every position, one seal for what came before a departure
// and one for the departure alone, and no seal past its bound.
TEST(SessionSeal, ADepartureIsSealedAloneAndSealsStayBounded) {
    SealedLog sealed;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const std::string& f : sealed.fed) {
        if (typeOf(f) == wire::Frame::Seal) {
            Seal seal;
            ASSERT_TRUE(readSeal(payloadOf(f), seal));
            ranges.push_back({seal.first, seal.last});
        }
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 3}, {4, 4}, {5, 6}}));

    Identity host;
    HostLog log;
    log.addReader(2, 0);
    const uint64_t many = 2 * kMaxSealRecords + 10;
    for (uint64_t i = 0; i < many; ++i) log.append(message(kHost, 0, "x"));
    sealNumbered(log, {host, {}, kHost});
    size_t seals = 0;
    log.sendNext(
        2, SIZE_MAX, true,
        [&](const std::string& f) {
            ++seals;
            EXPECT_LE(f.size(), wire::kHeaderSize + wire::kMaxPayload);
            return true;
        },
        [](const Item&) { return true; }, [](const Item&) { return true; });
    EXPECT_EQ(seals, 3u);
    EXPECT_EQ(log.sealedTo(), many);
}

// A turn that numbered many has them sealed on a thread of its own, and
// what is numbered meanwhile is sealed after: the member is fed the same
// unbroken chain of seals, which a new host takes.
TEST(SessionSeal, ManyNumberedAtOnceAreSealedOnTheSide) {
    Identity host;
    const wire::InstanceId instance{{9}};
    HostLog log;
    log.addReader(kSource, 0);
    std::atomic<int> made{0};
    Sealer sealer({host, instance, kHost}, [&] { ++made; });
    for (int i = 0; i < 700; ++i) log.append(i == 300 ? left(4) : message(kHost, 0, "m" + std::to_string(i)));
    sealer.seal(log);
    for (int i = 0; i < 700; ++i) log.append(message(2, 0, "n" + std::to_string(i)));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (log.sealedTo() < log.last() && std::chrono::steady_clock::now() < end) {
        sealer.seal(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(log.sealedTo(), log.last());
    EXPECT_GE(made, 2);
    std::vector<std::string> fed;
    log.sendNext(
        kSource, SIZE_MAX, true,
        [&](const std::string& f) {
            fed.push_back(f);
            return true;
        },
        [&](const Item& item) {
            fed.push_back(item.wireFrame);
            return true;
        },
        [](const Item&) { return true; });
    TailCheck::Source source{instance, kHost, host.publicKey(), kSource, 0, log.last()};
    const Outcome out = check(fed, source);
    EXPECT_TRUE(out.taken);
    EXPECT_EQ(out.counted.size(), 1400u);
}

// A host's seal signatures, the first ones made the ordinary way and the
// later ones with nonces made ahead of time, all hold for what they sign
// and for nothing else.
TEST(SessionSeal, SignaturesHoldForWhatTheySignAlone) {
    Identity host;
    SealContext context;
    context.instance = {{1, 2, 3}};
    context.host = kHost;
    for (uint64_t last = 1; last <= 8; ++last) {
        context.last = last;
        context.chain[0] = static_cast<uint8_t>(last);
        const Signature s = host.sign(context);
        EXPECT_TRUE(verifySeal(host.publicKey(), context, s)) << last;
        SealContext other = context;
        other.chain[1] = 1;
        EXPECT_FALSE(verifySeal(host.publicKey(), other, s)) << last;
        other = context;
        other.host = 2;
        EXPECT_FALSE(verifySeal(host.publicKey(), other, s)) << last;
        // Time for the nonces to be made.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct LeftCase {
    const char* name;
    uint32_t machine;  // whose departure is claimed
    uint64_t joined;   // where that machine joined
    bool otherKey;     // checked with another host's key
    bool proved;
};

void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionSealLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(SessionSealLeft, IsProvedOnlyByTheLostHostsSealOfIt) {
    const LeftCase& c = GetParam();
    SealedLog sealed;
    LeftProof proof{payloadOf(sealed.sealOf(4)), {}};
    for (const std::string& f : sealed.fed) {
        if (typeOf(f) == wire::Frame::Entry && positionOf(f) == 4) proof.entry = payloadOf(f);
    }
    ASSERT_FALSE(proof.entry.empty());
    const PublicKey key = c.otherKey ? Identity().publicKey() : sealed.host.publicKey();
    EXPECT_EQ(provesLeft(proof, sealed.instance, kHost, key, c.machine, c.joined), c.proved);
}

const LeftCase kLefts[] = {
    {"ItsOwnDeparture", 4, 0, false, true},
    {"AnotherMachines", 5, 0, false, false},
    {"SignedByAnotherHost", 4, 0, true, false},
    // The number served an earlier machine: its departure is not this one's.
    {"BeforeItJoined", 4, 4, false, false},
};

INSTANTIATE_TEST_SUITE_P(Session, SessionSealLeft, ::testing::ValuesIn(kLefts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
