// Movies played by programs run as processes: frames on the buffer,
// stretching and clipping, the end of the stream, files that are no movie,
// real MPEG-1 and MPEG-2 files, and handles that are not (or no longer)
// movies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/graphics2d/graphics_program.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/process_runner.h"

namespace {

// "Error!: report a=1 b=FF00..." as label -> value.
std::map<std::string, std::string> reportOf(const ProcessResult& r) {
    std::map<std::string, std::string> values;
    const std::string prefix = "Error!: report";
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    // EXPECT does not stop the function, and substr throws when the start lies past the end, so
    // the start is capped: output shorter than the prefix gives an empty map.
    std::istringstream in(r.err.substr(std::min(prefix.size(), r.err.size())));
    std::string item;
    while (in >> item) {
        const size_t eq = item.find('=');
        // A label that comes again is joined on with a comma, so d=1 d=1 d=0 becomes 1,1,0. The
        // count must be taken before operator[] inserts the label; C++17 evaluates the right side
        // of += first.
        if (eq != std::string::npos) values[item.substr(0, eq)] += (values.count(item.substr(0, eq)) ? "," : "") + item.substr(eq + 1);
    }
    return values;
}

// The program starts in the fixture directory, so it can name a movie there by file name alone.
// Frame stepping is on unless the caller turns it off, as the clock test does because it measures
// real waits.
ProcessResult play(const std::string& program, std::vector<std::string> env = {}, bool frameStep = true) {
    ProcessOptions options;
    options.workDir = mediaFixtureDir();
    options.env = std::move(env);
    if (frameStep) options.env.push_back("KORVO_MOVIE_FRAME_STEP=1");
    return runProcess({modulePath(program)}, options);
}

// Whether an 0xAARRGGBB pixel is the colour within the codec's error (and
// that of a 16-bit layout).
::testing::AssertionResult near(const std::string& hex, uint32_t rgb) {
    // stoul throws on an empty string, so an empty value is read as 0. The top byte is never
    // compared: the loop looks at red, green and blue, each allowed to be 16 off, so 0xF8 passes
    // for 0xFF and 0xE0 does not.
    const uint32_t p = static_cast<uint32_t>(std::stoul(hex.empty() ? "0" : hex, nullptr, 16));
    for (int shift : {16, 8, 0}) {
        const int got = (p >> shift) & 255, want = (rgb >> shift) & 255;
        if (std::abs(got - want) > 16) return ::testing::AssertionFailure() << hex << " is not near " << std::hex << rgb;
    }
    return ::testing::AssertionSuccess();
}

TEST(MoviePrograms, FramesStretchClipAndEndOnEveryDepth) {
    for (const char* depth : {"32", "24", "16"}) {
        ProcessResult r = play("movie_frames", {std::string("KORVO_TEST_DEPTH=") + depth});
        // Failures below then show the depth and what the program wrote, which is where the report
        // comes from.
        SCOPED_TRACE(std::string("depth ") + depth + ": " + r.err);
        EXPECT_EQ(r.exitCode, 0);
        auto v = reportOf(r);
        EXPECT_EQ(v["w"], "64");
        EXPECT_EQ(v["h"], "48");
        EXPECT_EQ(v["d"], "1,1,1,1,0") << "DrawMovie answers 1 for each frame, 0 after the end";
        EXPECT_TRUE(near(v["f1"], 0xFF0000)) << "frame 1";
        EXPECT_TRUE(near(v["big"], 0x00FF00)) << "frame 2, stretched to twice the movie's size";
        EXPECT_TRUE(near(v["out"], 0x000000)) << "frame 3 leaves the buffer: nothing drawn";
        EXPECT_TRUE(near(v["f4"], 0xFFFFFF)) << "frame 4: frame 3 was used up";
        EXPECT_EQ(v["playing"], "1,0");
        EXPECT_TRUE(near(v["after"], 0x000000)) << "nothing drawn after the end";
        EXPECT_EQ(v["bad"], "0") << "files that are no movie, or too large a one, do not open";
        EXPECT_EQ(v["closed"], "0");
    }
}

// Widths whose rows FFmpeg's converters would write past (40, 200, 426) or
// short of (854) if they wrote straight into rows of the picture's width.
TEST(MoviePrograms, EveryColumnShowsAtAnyWidthWithAndWithoutSound) {
    for (int width : {40, 200, 426, 854}) {
        for (bool sound : {false, true}) {
            const std::string name = "solid" + std::to_string(width) + (sound ? "-tone.avi" : ".avi");
            // Each width and sound setting gets a file of its own, such as solid40-tone.avi. One
            // process then plays it at all three depths, which gives three joined values per
            // label.
            writeSolidFramesMovie(mediaFixtureDir(), name, width, 10, sound);
            ProcessResult r = play("movie_columns", {"KORVO_TEST_MOVIE=" + name});
            SCOPED_TRACE(name + ": " + r.err);
            auto v = reportOf(r);
            const std::string w = std::to_string(width);
            EXPECT_EQ(v["w"], w + "," + w + "," + w) << "at depths 32, 24 and 16";
            EXPECT_EQ(v["frames"], "4,4,4");
            EXPECT_EQ(v["bad"], "0,0,0") << "columns not wholly the frame's colour";
        }
    }
}

TEST(MoviePrograms, FramesFollowTheMovieClock) {
    ProcessResult r = play("movie_clock", {}, false);
    auto v = reportOf(r);
    SCOPED_TRACE(r.err);
    // Ten frames 40 ms apart: a fast caller waits for each, from 0 to 360 ms.
    EXPECT_GE(std::atoi(v["fast"].c_str()), 1);
    // The tenth frame is due at 9 * 40 = 360 ms; 330 leaves 30 ms of slack. No upper limit is
    // checked, so a slow machine does not fail here.
    EXPECT_GE(std::atoi(v["ms"].c_str()), 330) << "an early caller waits for its frame";
    // 250 ms late, the frames due by then are skipped but the last of them.
    EXPECT_GE(std::atoi(v["late"].c_str()), 1);
    // At 250 ms the seven frames from 0 to 240 ms are due. Showing the last of them and the three
    // that follow makes 4, and the limit leaves room for one more. atoi turns a missing value into
    // 0, which the check for at least 1 catches.
    EXPECT_LE(std::atoi(v["late"].c_str()), 5) << "a late caller skips frames";
}

TEST(MoviePrograms, RealMpegFilesPlayEveryFrame) {
    const std::string xine = xineMediaDir();
    struct Case {
        std::string file, w, h;
    };
    for (const Case& c : {Case{"skins/xine-ui_logo.mpg", "600", "450"}, Case{"visuals/default.mpv", "384", "288"}}) {
        ProcessResult r = play("movie_real", {"KORVO_TEST_MOVIE=" + xine + "/" + c.file});
        auto v = reportOf(r);
        EXPECT_EQ(v["w"], c.w) << c.file;
        EXPECT_EQ(v["h"], c.h) << c.file;
        EXPECT_GE(std::atoi(v["frames"].c_str()), 20) << c.file;
        EXPECT_GT(std::atoi(v["lit"].c_str()), 8) << c.file << ": the picture shows";
        EXPECT_EQ(v["playing"], "0") << c.file;
    }
}

using gfx_test::command;
using gfx_test::errorOf;
using gfx_test::run;
using gfx_test::str;

auto openMovie = [](const std::string& f) { return command<int, krStr*>("%OpenMovie$file")(str(f)); };
// The last four arguments are the command's own defaults written out.
auto drawMovie = [](int m) { return command<int, int, int, int, int, int>("%DrawMovie%movie%x=0%y=0%w=-1%h=-1")(m, 0, 0, -1, -1); };
auto movieWidth = [](int m) { return command<int, int>("%MovieWidth%movie")(m); };
auto movieHeight = [](int m) { return command<int, int>("%MovieHeight%movie")(m); };
auto moviePlaying = [](int m) { return command<int, int>("%MoviePlaying%movie")(m); };
auto closeMovie = [](int m) { command<void, int>("CloseMovie%movie")(m); };

// The bodies below are plain function pointers, which cannot capture, so the path and the answers
// pass through file scope.
std::string fourAvi;
std::vector<int> liveAnswers;

TEST(MovieCommands, ClosedAndUnknownHandlesAreErrorsWithTheDebugFlag) {
    fourAvi = mediaFixtureDir() + "/four.avi";
    const std::vector<void (*)()> misuses = {
        [] {
            int m = openMovie(fourAvi);
            closeMovie(m);
            drawMovie(m);
        },
        [] {
            int m = openMovie(fourAvi);
            closeMovie(m);
            movieWidth(m);
        },
        [] { movieHeight(12345); },
        [] { moviePlaying(0); },
        [] {
            int m = openMovie(fourAvi);
            closeMovie(m);
            // A second close is an error, unlike a second FreeImage.
            closeMovie(m);
        },
    };
    // An error ends its run, so each misuse runs alone, and i tells which one failed.
    for (size_t i = 0; i < misuses.size(); ++i) EXPECT_EQ(errorOf(run(misuses[i])), "Movie does not exist") << i;
    EXPECT_EQ(errorOf(run([] {
                  int m = openMovie(fourAvi);
                  // A braced list is evaluated left to right, so moviePlaying is asked before
                  // DrawMovie shows a frame.
                  liveAnswers = {movieWidth(m), movieHeight(m), moviePlaying(m), drawMovie(m)};
                  closeMovie(m);
              })),
              "");
    EXPECT_EQ(liveAnswers, (std::vector<int>{64, 48, 1, 1}));
}

}  // namespace
