// The 2D demo without a display: it writes its last frame to a BMP file and
// says where; the frame shows the backdrop, the title, both sprites and the
// collision frame at known places.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostlayer/base/files.h"
#include "tests/support/process_runner.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The 2D demo without a display, from `dir`, writing its frame to `bmp`.
ProcessResult runHeadlessDemo(const std::string& dir, const std::string& bmp) {
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.timeoutMs = 120000;
    return runProcess({modulePath("demo2d"), bmp}, options);
}

TEST(Demo, HeadlessRunWritesItsLastFrame) {
    const std::string dir = makeTempDir();
    const std::string bmp = dir + "/frame.bmp";
    const ProcessResult r = runHeadlessDemo(dir, bmp);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Frame written to " + bmp + "\r\n");  // WriteLine ends lines with CR LF

    std::ifstream in(bmp, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(data.size(), 54u + 640 * 480 * 3);
    auto at = [&](int x, int y) {
        const size_t o = 54 + static_cast<size_t>(479 - y) * 1920 + x * 3;
        return Rgb{static_cast<uint8_t>(data[o + 2]), static_cast<uint8_t>(data[o + 1]), static_cast<uint8_t>(data[o])};
    };
    EXPECT_EQ(at(0, 0), (Rgb{255, 0, 0})) << "the collision frame";
    EXPECT_EQ(at(639, 479), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(5, 5), (Rgb{16, 24, 64})) << "the clear colour";
    EXPECT_EQ(at(80, 430), (Rgb{0, 200, 0})) << "the solid rectangle";
    EXPECT_EQ(at(500, 430), (Rgb{255, 255, 0})) << "the outlined rectangle";
    EXPECT_EQ(at(600, 60), (Rgb{16, 24, 64})) << "above the lines";
    EXPECT_EQ(at(320, 80), (Rgb{40, 60, 140})) << "the lines";
    EXPECT_EQ(at(340, 240), (Rgb{230, 60, 40})) << "the red sprite";
    EXPECT_EQ(at(300, 240), (Rgb{60, 140, 240})) << "the blue sprite";
    EXPECT_EQ(at(297, 225), (Rgb{16, 24, 64})) << "the blue sprite's masked corner";
    int title = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 200; x < 440; ++x) title += at(x, y) == Rgb{255, 255, 255};
    EXPECT_GT(title, 200) << "the title's text";
}

// The frame goes where the user asked, though the path holds blanks or
// double quotes (which the program's command line gives quoted and escaped).
TEST(Demo, WritesToAPathHoldingBlanksOrQuotes) {
    const std::string dir = makeTempDir();
    for (const std::string folder : {"my pictures", "the \"best\" ones"}) {
        SCOPED_TRACE(folder);
        const std::string bmp = dir + "/" + folder + "/frame.bmp";
        ASSERT_EQ(mkdir((dir + "/" + folder).c_str(), 0755), 0);
        const ProcessResult r = runHeadlessDemo(dir, bmp);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "Frame written to " + bmp + "\r\n");
        EXPECT_EQ(readFile(bmp).size(), 54u + 640 * 480 * 3);
    }
}

// An X display name with no server behind it.
std::string unusedDisplay() {
    int n = 4321;
    while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
    return ":" + std::to_string(n);
}

// A display that is named but cannot be opened (no server behind it) is
// said on stderr, and the demo then runs as without a display: it writes its
// frame and ends instead of waiting for Escape in a window no one sees.
TEST(Demo, DisplayThatCannotBeOpenedRunsHeadless) {
    const std::string display = unusedDisplay();
    const std::string dir = makeTempDir();
    const std::string bmp = dir + "/frame.bmp";
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"DISPLAY=" + display, "WAYLAND_DISPLAY="};
    options.timeoutMs = 120000;
    const ProcessResult r = runProcess({modulePath("demo2d"), bmp}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Frame written to " + bmp + "\r\n");
    EXPECT_NE(r.err.find("The display " + display + " cannot be opened"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(bmp).size(), 54u + 640 * 480 * 3);
}

// Whatever the environment names, the demo runs in a window only when the
// runtime shows one: a Wayland display with no server behind it, or an X
// display named while SDL keeps windows in memory, leaves it headless.
TEST(Demo, RunsHeadlessWhenNoWindowShows) {
    const std::string dir = makeTempDir();
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY=", "WAYLAND_DISPLAY=korvo-no-such-display", "XDG_RUNTIME_DIR=" + dir, "SDL_VIDEODRIVER="},
        {"DISPLAY=" + unusedDisplay(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=dummy"},
    };
    for (const auto& env : environments) {
        SCOPED_TRACE(env[0] + " " + env[1] + " " + env[2]);
        const std::string bmp = dir + "/frame.bmp";
        ProcessOptions options;
        options.workDir = dir;
        options.env = env;
        options.timeoutMs = 60000;
        const ProcessResult r = runProcess({modulePath("demo2d"), bmp}, options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Frame written to " + bmp + "\r\n");
        EXPECT_EQ(readFile(bmp).size(), 54u + 640 * 480 * 3);
        unlink(bmp.c_str());
    }
}

// Standard output redirected into a file: the report stands where the
// shell's output stood, after what the file held with `>>` and before what
// the shell writes after the demo with `>`.
TEST(Demo, ReportLandsWhereRedirectedOutputStands) {
    const std::string dir = makeTempDir();
    const std::string bmp = dir + "/frame.bmp", log = dir + "/log";
    const std::string report = "Frame written to " + bmp + "\r\n";
    struct Case {
        const char* shell;  // $0 the demo, $1 its frame, $2 the log
        std::string log;
    } cases[] = {
        {"\"$0\" \"$1\" >>\"$2\"", "an earlier run\n" + report},
        {"{ echo before; \"$0\" \"$1\"; echo after; } >\"$2\"", "before\n" + report + "after\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell);
        std::ofstream(log) << "an earlier run\n";
        ProcessOptions options;
        options.workDir = dir;
        options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
        options.timeoutMs = 60000;
        const ProcessResult r = runProcess({"/bin/sh", "-c", c.shell, modulePath("demo2d"), bmp, log}, options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(log), c.log);
    }
}

// A frame that cannot be written ends the demo on a runtime error that says
// why, after the words callers look for ("Cannot write" and the path).
TEST(Demo, SaysWhyTheFrameCannotBeWritten) {
    const std::string dir = makeTempDir();
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0644), 0);
    std::ofstream(dir + "/file") << "not a folder";
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir + "/missing/frame.bmp", "the folder " + dir + "/missing does not exist"},
        {dir + "/file/frame.bmp", dir + "/file is a file, not a folder"},
        {dir + "/folder", "it is a folder"},
        // A FIFO without a reader, named as it is or in another case (the
        // runtime finds a file's name in any case).
        {dir + "/fifo.bmp", "it is a FIFO or a device, not a file"},
        {dir + "/FIFO.bmp", "it is a FIFO or a device, not a file"},
        // A folder that takes no new file, even from root.
        {"/proc/frame.bmp", "the system refused it (no permission, or a full or read-only disk)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProcessResult r = runHeadlessDemo(dir, c.path);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error!: Cannot write " + c.path + ": " + c.reason + "\n");
    }
}

}  // namespace
