// The animation commands called as compiled programs call them: sequences
// built from keys set by the program, play through UpdateWorld, the answers
// without an animator, and the errors of the commands that play.
#include <cmath>
#include <limits>

#include "shared/run/errors.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;

namespace {

int pivot(int parent = 0) {
    return command<int, int>("%CreatePivot%parent=0")(parent);
}
void positionEntity(int e, float x, float y, float z) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, x, y, z, 0);
}
void turnEntity(int e, float p, float y, float r) {
    command<void, int, float, float, float, int>("TurnEntity%entity#pitch#yaw#roll%global=0")(e, p, y, r, 0);
}
float entityX(int e, int global = 0) {
    return command<float, int, int>("#EntityX%entity%global=0")(e, global);
}
float entityYaw(int e) {
    return command<float, int, int>("#EntityYaw%entity%global=0")(e, 0);
}
void setAnimKey(int e, int frame, int pos = 1, int rot = 1, int scale = 1) {
    command<void, int, int, int, int, int>("SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1")(e, frame, pos,
                                                                                                       rot, scale);
}
int addAnimSeq(int e, int length) {
    return command<int, int, int>("%AddAnimSeq%entity%length")(e, length);
}
void animate(int e, int mode, float speed, int seq, float transition) {
    command<void, int, int, float, int, float>("Animate%entity%mode=1#speed=1%sequence=0#transition=0")(
        e, mode, speed, seq, transition);
}
void setAnimTime(int e, float time, int seq) {
    command<void, int, float, int>("SetAnimTime%entity#time%anim_seq=0")(e, time, seq);
}
int extractAnimSeq(int e, int first, int last, int seq) {
    return command<int, int, int, int, int>("%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0")(e, first,
                                                                                                        last, seq);
}
int animSeq(int e) {
    return command<int, int>("%AnimSeq%entity")(e);
}
float animTime(int e) {
    return command<float, int>("#AnimTime%entity")(e);
}
int animLength(int e) {
    return command<int, int>("%AnimLength%entity")(e);
}
int animating(int e) {
    return command<int, int>("%Animating%entity")(e);
}
void updateWorld(float elapsed) {
    command<void, float>("UpdateWorld#elapsed_time=1")(elapsed);
}

TEST_F(Engine3DTest, KeysSetByTheProgramPlayThroughTheWorldUpdate) {
    auto d = runProgram([] {
        open3D();
        const int body = pivot(), arm = pivot(body);
        // Body moves along x from 0 to 10 over frames 0 to 10; the arm
        // turns a quarter about y over the same frames.
        setAnimKey(body, 0, 1, 0, 0);
        setAnimKey(arm, 0, 0, 1, 0);
        positionEntity(body, 5, 0, 0);
        setAnimKey(body, 5, 1, 0, 0);
        positionEntity(body, 10, 0, 0);
        turnEntity(arm, 0, 90, 0);
        setAnimKey(body, 10, 1, 0, 0);
        setAnimKey(arm, 10, 0, 1, 0);
        EXPECT_EQ(addAnimSeq(body, 10), 0);
        EXPECT_EQ(animLength(body), 0);  // copied when a sequence is chosen
        EXPECT_EQ(animSeq(body), 0);
        animate(body, 1, 1, 0, 0);
        EXPECT_EQ(animLength(body), 10);
        EXPECT_EQ(animating(body), 1);
        EXPECT_FLOAT_EQ(entityX(body), 0);
        updateWorld(2.5f);
        EXPECT_FLOAT_EQ(animTime(body), 2.5f);
        EXPECT_FLOAT_EQ(entityX(body), 2.5f);
        EXPECT_NEAR(entityYaw(arm), 22.5f, 1e-3);
        updateWorld(10);  // loops
        EXPECT_FLOAT_EQ(entityX(body), 2.5f);
        // A hidden entity is not updated, so neither is its animation.
        command<void, int>("HideEntity%entity")(body);
        updateWorld(1);
        EXPECT_FLOAT_EQ(animTime(body), 2.5f);
        command<void, int>("ShowEntity%entity")(body);

        // A second sequence from the keys set since, and an extract.
        setAnimKey(body, 0, 1, 0, 0);
        EXPECT_EQ(addAnimSeq(body, 4), 1);
        EXPECT_EQ(extractAnimSeq(body, 5, 10, 0), 2);
        setAnimTime(body, 1, 2);
        EXPECT_EQ(animSeq(body), 2);
        EXPECT_EQ(animLength(body), 5);
        EXPECT_FLOAT_EQ(entityX(body), 6);
        EXPECT_EQ(animating(body), 0);

        // One-shot at speed 2 ends at the length.
        animate(body, 3, 2, 0, 0);
        updateWorld(4.5f);
        updateWorld(1);
        EXPECT_FLOAT_EQ(animTime(body), 10);
        EXPECT_EQ(animating(body), 0);
        // A transition keeps it animating whatever the mode.
        animate(body, 0, 1, 0, 10);
        EXPECT_EQ(animating(body), 1);

        // Copies play on their own.
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(body, 0);
        EXPECT_EQ(animSeq(copy), 0);
        setAnimTime(copy, 3, 0);
        EXPECT_FLOAT_EQ(entityX(copy), 3);
        EXPECT_EQ(animating(body), 1);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, EntitiesWithoutAnimationAnswerMinusOne) {
    auto d = runProgram([] {
        open3D();
        const int p = pivot();
        EXPECT_EQ(animSeq(p), -1);
        EXPECT_EQ(animTime(p), -1.0f);
        EXPECT_EQ(animLength(p), -1);
        EXPECT_EQ(animating(p), 0);
        EXPECT_EQ(extractAnimSeq(p, 0, 10, 0), -1);
        // A sequence of no keys still makes an animator; a second one is 1.
        EXPECT_EQ(addAnimSeq(p, 0), 0);
        EXPECT_EQ(addAnimSeq(p, 8), 1);
        // Length 0 and values that are not numbers never leave the keys.
        animate(p, 1, std::numeric_limits<float>::quiet_NaN(), 0, 0);
        updateWorld(1);
        EXPECT_EQ(animTime(p), 0);
        setAnimTime(p, std::numeric_limits<float>::infinity(), 1);
        EXPECT_EQ(animTime(p), 0);
        EXPECT_TRUE(std::isfinite(entityX(p)));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, PlayingWithoutAnimationIsAnErrorInEveryRun) {
    struct Case {
        void (*program)();
        const char* error;
    } cases[] = {
        {[] {
             open3D();
             debugMode = false;
             setAnimTime(pivot(), 1, 0);
         },
         "Entity has not animation"},
        {[] {
             open3D();
             debugMode = false;
             animate(pivot(), 1, 1, 0, 0);
         },
         "Entity has no animation"},
        {[] {
             open3D();
             animSeq(12345);
         },
         "Entity does not exist"},
    };
    for (const Case& c : cases) {
        auto d = runProgram(c.program);
        EXPECT_EQ(errorOf(d), c.error);
    }
}

}  // namespace
