// Sounds that objects emit follow them while their own play lasts.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/engine3d/entity/pivot.h"
#include "runtime/platform/audio/gxchannel.h"

namespace {

// A channel that records where it is placed; `replay` stands for the audio
// object reusing it for another sound.
class FakeChannel final : public gxChannel {
public:
    void stop() override { playing = false; }
    void setPaused(bool) override {}
    void setPitch(int) override {}
    void setVolume(float) override {}
    void setPan(float) override {}
    void set3d(const float position[3], const float velocity[3]) override {
        placed.push_back({position[0], position[1], position[2], velocity[0]});
    }
    bool isPlaying() override { return playing; }
    unsigned playSerial() const override { return serial; }
    void replay() {
        ++serial;
        playing = true;
    }

    struct Place {
        float x, y, z, vx;
    };
    std::vector<Place> placed;
    bool playing = true;
    unsigned serial = 1;
};

TEST(EmittedSound, FollowsTheObjectWhilePlaying) {
    FakeChannel channel;
    Pivot* o = new Pivot;
    o->trackChannel(&channel);
    o->setLocalPosition({3, 0, 0});
    o->beginRender(1);
    ASSERT_EQ(channel.placed.size(), 1u);
    EXPECT_EQ(channel.placed[0].x, 3);
    // Freed while playing: the sound stays where the object was, at rest.
    o->beginUpdate(1);
    o->setLocalPosition({5, 0, 0});
    o->endUpdate();
    delete o;
    ASSERT_EQ(channel.placed.size(), 2u);
    EXPECT_EQ(channel.placed[1].x, 5);
    EXPECT_EQ(channel.placed[1].vx, 0);
}

TEST(EmittedSound, AReusedChannelIsNotMovedByItsFormerEmitter) {
    FakeChannel channel;
    Pivot* first = new Pivot;
    Pivot* second = new Pivot;
    second->setLocalPosition({-7, 0, 0});
    first->trackChannel(&channel);
    channel.stop();
    channel.replay();  // the voice now plays another object's sound
    second->trackChannel(&channel);
    first->setLocalPosition({9, 0, 0});
    first->beginRender(1);
    second->beginRender(1);
    ASSERT_EQ(channel.placed.size(), 1u);
    EXPECT_EQ(channel.placed[0].x, -7);
    delete first;
    EXPECT_EQ(channel.placed.size(), 1u);
    delete second;
    EXPECT_EQ(channel.placed.size(), 2u);
}

TEST(EmittedSound, AStoppedSoundIsForgotten) {
    FakeChannel channel;
    Pivot* o = new Pivot;
    o->trackChannel(&channel);
    channel.stop();
    o->beginRender(1);
    channel.playing = true;  // even if the voice plays again with the same play
    o->beginRender(1);
    EXPECT_TRUE(channel.placed.empty());
    delete o;
}

}  // namespace
