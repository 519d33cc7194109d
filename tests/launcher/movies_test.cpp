// Launcher's movies, played by a program run as a process in the folder of
// the media fixtures: frames drawn at their own size, stretched and clipped,
// into an image, the end of the stream, files that are no movie, the
// graphics configurations without a movie driver, handle checks, and the
// sound track heard in the capture output.
#include <gtest/gtest.h>

#include <map>

#include "tests/audio/audio_fixtures.h"
#include "tests/launcher/launcher_program.h"
#include "tests/support/media_fixtures.h"

namespace {

// "name=value" lines by name; a repeated name keeps every value in order.
std::map<std::string, std::vector<int>> results(const std::string& out) {
    std::map<std::string, std::vector<int>> byName;
    for (const std::string& line : lines(out)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) byName[line.substr(0, eq)].push_back(std::stoi(line.substr(eq + 1)));
    }
    return byName;
}

ProcessResult runMovies(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    ProcessOptions options;
    options.workDir = mediaFixtureDir();
    options.env = std::move(env);
    options.env.push_back("DISPLAY=");
    return runLauncherProgram("launcher_movies", args, options);
}

// Whether a 0xRRGGBB pixel is the colour within the codec's error (and that
// of a 16-bit layout).
::testing::AssertionResult near(int pixel, uint32_t rgb) {
    for (int shift : {16, 8, 0}) {
        const int got = (pixel >> shift) & 255, want = (rgb >> shift) & 255;
        if (std::abs(got - want) > 16)
            return ::testing::AssertionFailure() << std::hex << pixel << " is not near " << rgb;
    }
    return ::testing::AssertionSuccess();
}

TEST(LauncherMovies, FramesDrawAtTheirSizeStretchedClippedAndIntoImagesOnEveryDepth) {
    for (const char* depth : {"32", "24", "16"}) {
        ProcessResult r = runMovies({"frames", depth});
        SCOPED_TRACE(std::string("depth ") + depth + ": " + r.err);
        ASSERT_EQ(r.exitCode, 0);
        auto got = results(r.out);
        EXPECT_EQ(got["width"], std::vector<int>{64});
        EXPECT_EQ(got["height"], std::vector<int>{48});
        EXPECT_EQ(got["playing"], (std::vector<int>{1, 0}));
        EXPECT_EQ(got["drawn"], (std::vector<int>{1, 1, 1, 1, 0})) << "1 for each frame, 0 after the last";
        const std::pair<const char*, uint32_t> pixels[] = {
            {"own_inside", 0xFF0000},        {"own_right", 0},       {"own_below", 0},
            {"stretched_inside", 0x00FF00},  {"stretched_right", 0}, {"clipped_inside", 0x0000FF},
            {"clipped_before", 0},           {"image_drawn", 0xFFFFFF}, {"after_end", 0},
        };
        for (const auto& [name, rgb] : pixels) {
            ASSERT_EQ(got[name].size(), 1u) << name;
            EXPECT_TRUE(near(got[name][0], rgb)) << name;
        }
        EXPECT_EQ(got["bad"], std::vector<int>(7, 0)) << "files that are no movie, or too large a one, do not open";
        EXPECT_EQ(got["opens_under_driver"], (std::vector<int>{0, 0, 1}))
            << "Native and OpenGL have no movie driver; DirectDraw has one again after the switches";
    }
}

// Widths whose rows FFmpeg's converters would write past (40, 200, 426) or
// short of (854) if they wrote straight into rows of the picture's width.
TEST(LauncherMovies, EveryColumnShowsAtAnyWidthWithAndWithoutSound) {
    for (int width : {40, 200, 426, 854}) {
        for (bool sound : {false, true}) {
            const std::string name = "solid" + std::to_string(width) + (sound ? "-tone.avi" : ".avi");
            writeSolidFramesMovie(mediaFixtureDir(), name, width, 10, sound);
            ProcessResult r = runMovies({"columns", name});
            SCOPED_TRACE(name + ": " + r.err);
            EXPECT_EQ(r.exitCode, 0);
            auto got = results(r.out);
            EXPECT_EQ(got["width"], std::vector<int>(3, width)) << "at depths 32, 24 and 16";
            EXPECT_EQ(got["frames"], std::vector<int>(3, 4));
            EXPECT_EQ(got["bad"], std::vector<int>(3, 0)) << "columns not wholly the frame's colour";
        }
    }
}

TEST(LauncherMovies, HandlesThatAreNoMovieAreErrors) {
    for (const char* which : {"closed", "not_a_movie", "switched"}) {
        ProcessResult r = runMovies({which});
        EXPECT_EQ(r.err, "launcher_movies: Invalid Movie Graphics handle\n") << which;
        EXPECT_EQ(r.out, "") << which;
    }
}

TEST(LauncherMovies, TheSoundTrackPlaysUntilTheMovieCloses) {
    const std::string capture = makeTempDir() + "/capture.wav";
    ProcessResult r = runMovies({"sound"}, {"KORVO_AUDIO_CAPTURE=" + capture});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto got = results(r.out);
    EXPECT_EQ(got["frames"], std::vector<int>{25});
    EXPECT_EQ(got["first_close_at"], std::vector<int>{100});
    EXPECT_EQ(got["reopen_at"], std::vector<int>{120});
    EXPECT_EQ(got["second_close_at"], std::vector<int>{150});
    const Capture c = readCapture(capture);
    ASSERT_GE(c.left.size(), size_t(180) * kBlock);
    auto span = [](int first, int last) { return std::pair{size_t(first) * kBlock, size_t(last) * kBlock}; };
    for (auto [first, last] : {span(5, 90), span(125, 148)}) {
        EXPECT_GT(rms(c.left, first, last), 0.05) << first / kBlock;
        EXPECT_NEAR(frequency(c.left, first, last, c.rate), 1000, 5) << first / kBlock;
        EXPECT_NEAR(frequency(c.right, first, last, c.rate), 1000, 5) << first / kBlock;
    }
    EXPECT_LT(rms(c.left, span(102, 119).first, span(102, 119).second), 0.001) << "silent after the first close";
    EXPECT_LT(rms(c.left, span(152, 180).first, span(152, 180).second), 0.001) << "stopped by CloseMovie";
}

}  // namespace
