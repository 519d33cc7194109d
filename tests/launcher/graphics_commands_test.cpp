// The K2D graphics and image commands run by test programs without a
// display: what each drawing sets, buffers and modes, and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/launcher/launcher_program.h"
#include "tests/support/fifo_targets.h"
#include "tests/support/process_runner.h"

namespace {

// "name=value" lines by name; a repeated name keeps every value in order.
std::map<std::string, std::vector<std::string>> results(const std::string& out) {
    std::map<std::string, std::vector<std::string>> byName;
    for (const std::string& line : lines(out)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) byName[line.substr(0, eq)].push_back(line.substr(eq + 1));
    }
    return byName;
}

// The machine's memory in bytes as a command answers it, at most INT32_MAX.
std::string machineMemory() {
    std::ifstream in("/proc/meminfo");
    for (std::string name; in >> name;) {
        uint64_t kib = 0;
        in >> kib;
        if (name == "MemTotal:") return std::to_string(std::min<uint64_t>(kib * 1024, INT32_MAX));
        in.ignore(1 << 10, '\n');
    }
    return "";
}

ProcessOptions headless() {
    ProcessOptions options;
    options.env = {"DISPLAY="};
    return options;
}

// The three graphics drivers, by the number SetGfxDriver takes.
struct GfxDriver {
    int number;
    const char* name;
};

class LauncherGraphicsDriver : public testing::TestWithParam<GfxDriver> {
protected:
    ProcessOptions options() const {
        ProcessOptions o = headless();
        // Drawing in software under an emulator on a loaded machine can take
        // minutes: the limit only stops a program that hangs.
        o.timeoutMs = 240000;
        o.env.push_back("KORVO_TEST_GFX_DRIVER=" + std::to_string(GetParam().number));
        return o;
    }
    // The table with the driver's own values in place; an empty value
    // means the line is not printed.
    std::map<std::string, std::string> expected(
        std::map<std::string, std::string> table,
        const std::map<std::string, std::map<std::string, std::string>>& byDriver) const {
        const auto own = byDriver.find(GetParam().name);
        if (own != byDriver.end())
            for (const auto& [name, value] : own->second) table[name] = value;
        return table;
    }
    static void check(const std::map<std::string, std::vector<std::string>>& got,
                      const std::map<std::string, std::string>& table) {
        for (const auto& [name, value] : table) {
            const auto seen = got.find(name);
            const std::vector<std::string> values = seen == got.end() ? std::vector<std::string>{} : seen->second;
            EXPECT_EQ(values, value.empty() ? std::vector<std::string>{} : std::vector<std::string>{value}) << name;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, LauncherGraphicsDriver,
                         testing::Values(GfxDriver{3, "DirectDraw"}, GfxDriver{1, "Native"}, GfxDriver{2, "OpenGL"}),
                         [](const testing::TestParamInfo<GfxDriver>& info) { return std::string(info.param.name); });

// Lines, rectangles and ovals of "Native" follow GDI: a line leaves out its
// end point, and only the graphics' edges bound them, not the viewport. The
// "OpenGL" screen is a frame buffer of 24 bits, read back when locked; its
// viewport cuts pixels away from a line without moving any, where
// DirectDraw draws the line between the end points it cut.
TEST_P(LauncherGraphicsDriver, DrawingSetsThePixelsOfItsTable) {
    ProcessResult r = runLauncherProgram("launcher_graphics_draw", {}, options());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    check(results(r.out),
          expected(
              {
                  {"format", "4"},         {"solid", "20"},         {"solid_inside", "20"},
                  {"outline", "14"},       {"outline_top_left", "10010"}, {"outline_bottom_right", "14013"},
                  {"zero_width", "0"},     {"one_wide_outline", "6"},
                  {"rect_clipped", "25"},  {"viewport_rect", "400"}, {"point_line", "1"}, {"shallow_line", "10"},
                  {"shallow_end", "1"},    {"steep_line", "13"},    {"cut_line", "50"},
                  {"cut_line_inside", "50"}, {"outside_line", "0"}, {"diagonal_cut", "40"}, {"cut_slope", "1"},
                  {"tiny_oval", "1"},      {"tiny_oval_at_origin", "1"}, {"oval_asymmetric", "0"},
                  {"oval_some", "1"},      {"oval_top_left", "20020"}, {"oval_bottom_right", "50040"},
                  {"outline_oval_asymmetric", "0"}, {"outline_oval_some", "1"},
                  {"text_outside_viewport", "0"}, {"text_inside", "1"},
                  {"text_outside_box", "0"}, {"text_in_box", "1"},
                  {"blit_column0", std::to_string(100 << 16)}, {"blit_column9", std::to_string(190 << 16)},
                  {"blit_column10", "0"},
              },
              {{"Native",
                {{"format", "3"}, {"point_line", "0"}, {"shallow_line", "9"}, {"shallow_end", "0"},
                 {"steep_line", "12"}, {"cut_line", "100"}, {"outside_line", "70"}, {"diagonal_cut", "79"},
                 {"viewport_rect", "8000"}, {"cut_slope", "10"}}},
               {"OpenGL", {{"format", "3"}, {"cut_slope", "10"}}}}));
}

// Whatever follows an image, on every driver, lands on it in the order the
// program drew: a rectangle, a viewport (which cuts only what comes after),
// the same image as a block, the image masked anew, text.
TEST_P(LauncherGraphicsDriver, DrawingAfterImagesKeepsTheOrderOfDrawing) {
    ProcessResult r = runLauncherProgram("launcher_graphics_draw_order", {}, options());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string red = std::to_string(0xFF0000), green = std::to_string(0x00FF00), blue = "255";
    check(results(r.out), {
                              {"rect_over_image", red},       {"image_beside_rect", blue},
                              {"image_before_viewport", blue}, {"image_after_viewport", green},
                              {"image_ring", green},          {"block_ring", "0"},
                              {"before_mask_change", blue},   {"after_mask_change", green},
                              {"ring_after_mask_change", "0"}, {"text_over_image", "1"},
                              {"done", "1"},
                          });
}

// Under "Native" and "OpenGL" every graphics is a bitmap of 24 bits in
// memory, so nothing is lost at a mode change, and VWait waits for nothing.
TEST_P(LauncherGraphicsDriver, ModesDriversAndBuffersBehaveAsTheCommandsSay) {
    const std::string dir = makeTempDir();
    ProcessResult r = runLauncherProgram("launcher_graphics_buffers", {dir}, options());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto got = results(r.out);
    const std::map<std::string, std::string> inMemory = {
        {"depth", "24"}, {"still_locked_pitch", "360"}, {"full_format", "3"},
        {"content_after_loss", std::to_string(0xFFFFFF)}, {"new_surface_works", std::to_string(0x00FF00)},
        {"desktop_format_after_end", "0"}, {"video_total", "0"}, {"video_avail_in_range", "0"}};
    auto openGL = inMemory;
    openGL["desktop_format_after_end"] = "";
    openGL["desktop_gamma"] = "";
    check(got, expected(
                   {
                       {"drivers", "3"}, {"driver3", "DirectDraw"}, {"any_mode", "1"}, {"mode_640x480x16", "1"},
                       {"first_mode_depth", "16"}, {"desktop_gamma", "77"}, {"width", "120"}, {"depth", "32"},
                       {"back_is_current", "1"}, {"color_red", "255"},
                       {"outside_read", std::to_string(int32_t(0xFF010203))},
                       {"viewport_cleared", std::to_string(0x010203)}, {"viewport_kept", "0"},
                       {"still_locked_pitch", "480"}, {"saved", "1"}, {"file_size", "78"},
                       {"saved_to_full_device", "0"}, {"loaded", "1"},
                       {"scaled_corner", std::to_string(0x00FF00)}, {"missing_file", "0"},
                       {"copied_inside", "1"}, {"copied_first", "0"}, {"full_format", "1"},
                       {"held_lock_reads", std::to_string(0xFFFFFF)}, {"content_after_loss", "0"},
                       {"new_surface_works", std::to_string(0x00FC00)}, {"buffer_after_end", "0"},
                       {"desktop_format_after_end", "4"}, {"buffer_after_driver", "0"},
                       {"freed_image_width", "0"}, {"after_restart", std::to_string(0x123456)},
                       {"video_total", machineMemory()}, {"video_avail_in_range", "1"},
                   },
                   {{"Native", inMemory}, {"OpenGL", openGL}}));
    ASSERT_EQ(got["vwait_ms"].size(), 1u);
    const int ms = std::stoi(got["vwait_ms"][0]);
    // 30 blanks of the 60 Hz display under DirectDraw; the others never wait.
    // The margins are wide, for a busy machine.
    if (GetParam().number == 3) {
        EXPECT_GE(ms, 480);
        EXPECT_LE(ms, 5000);
    } else {
        EXPECT_LT(ms, 250);
    }
}

// "Native" has a desktop screen without a graphics (GraphicsWidth gives 0
// there), "OpenGL" none (DesktopBuffer gives 0 and EndGraphics does
// nothing); text that starts beyond the screen's edge shows its part inside
// and leaves pixel access working; a picture wider than any texture is drawn.
// (The surfaces of "DirectDraw" end at 16384 pixels.)
TEST_P(LauncherGraphicsDriver, DriversDifferWhereTheySay) {
    ProcessResult r = runLauncherProgram("launcher_graphics_drivers", {}, options());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::map<std::string, std::string> native = {{"wide_green", std::to_string(0x00C800)},
                                                 {"wide_blue", std::to_string(0x0000C8)},
                                                 {"wide_beyond", "0"}};
    auto openGL = native;
    native["width_without_mode"] = "0";
    openGL["desktop_buffer"] = "0";
    check(results(r.out), expected(
                              {
                                  {"width_without_mode", ""}, {"desktop_buffer", ""},
                                  {"pixel_after_text", std::to_string(0x123456)}, {"text_from_outside", "1"},
                                  {"wide_green", ""}, {"wide_blue", ""}, {"wide_beyond", ""}, {"done", "1"},
                              },
                              {{"Native", native}, {"OpenGL", openGL}}));
}

// Text in several faces and styles, partly cut at the edges and at a
// viewport, lights the same pixels in every driver, and again when it is
// drawn a second time from the glyphs of the first.
TEST(LauncherGraphics, TextLightsTheSamePixelsInEveryDriverAndEveryTime) {
    std::map<std::string, std::vector<std::string>> first;
    for (const GfxDriver driver : {GfxDriver{3, "DirectDraw"}, GfxDriver{1, "Native"}, GfxDriver{2, "OpenGL"}}) {
        ProcessOptions options = headless();
        options.env.push_back("KORVO_TEST_GFX_DRIVER=" + std::to_string(driver.number));
        ProcessResult r = runLauncherProgram("launcher_text_pixels", {}, options);
        ASSERT_EQ(r.exitCode, 0) << driver.name << r.err;
        auto got = results(r.out);
        ASSERT_EQ(got["lit"].size(), 2u) << driver.name << r.out;
        EXPECT_GT(std::stoi(got["lit"][0]), 800) << driver.name;
        EXPECT_EQ(got["lit"][0], got["lit"][1]) << driver.name;
        EXPECT_EQ(got["hash"][0], got["hash"][1]) << driver.name;
        if (first.empty()) first = got;
        EXPECT_EQ(got, first) << driver.name;
    }
}

// Without a display nothing shows the "OpenGL" screen's frames, yet each
// flip still completes its frame: fifty frames of a game leave the memory
// where it was, not a queue of drawing that grows with every frame.
TEST(LauncherGraphics, OpenGLFramesWithoutADisplayQueueNoDrawing) {
    ProcessOptions options = headless();
    options.env.push_back("KORVO_TEST_GFX_DRIVER=2");
    ProcessResult r = runLauncherProgram("launcher_draw_backlog", {"50"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto growth = results(r.out)["frames_growth_kib"];
    ASSERT_EQ(growth.size(), 1u) << r.out;
    EXPECT_LT(std::stoi(growth[0]), 8 * 1024);
}

TEST(LauncherGraphics, NativeDesktopBufferIsIncompatible) {
    ProcessOptions options = headless();
    options.env.push_back("KORVO_TEST_GFX_DRIVER=1");
    ProcessResult r = runLauncherProgram("launcher_graphics_drivers", {"desktop"}, options);
    EXPECT_EQ(r.err, "launcher_graphics_drivers: Incompatible graphics\n");
    EXPECT_EQ(r.out, "");
}

// The bitmap that cannot be made ends the program with its one message.
TEST(LauncherGraphics, NativeScreenOfNegativeSizeEndsWithOneError) {
    ProcessOptions options = headless();
    options.env.push_back("KORVO_TEST_GFX_DRIVER=1");
    ProcessResult r = runLauncherProgram("launcher_graphics_drivers", {"negative"}, options);
    EXPECT_EQ(r.err, "launcher_graphics_drivers: CreateDIBSection failed:-5 -5\n");
    EXPECT_EQ(r.out, "");
}

// Picture files that are FIFOs: without a reader nothing waits on them,
// whatever their names; with one, SaveImage writes through as WriteFile does.
TEST(LauncherGraphics, FifosNamedAsPictureFilesHoldNothingUp) {
    const std::string dir = makeTempDir() + "/";
    FifoTargets fifos(dir);
    ASSERT_TRUE(fifos.ready());
    ASSERT_EQ(::mkfifo((dir + "quiet.bmp").c_str(), 0644), 0);
    ProcessOptions options = headless();
    options.timeoutMs = 20000;
    ProcessResult r = runLauncherProgram("launcher_graphics_fifo", {dir}, options);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"savebuffer=0", "saveimage=0", "loadimage=0", "loadbuffer=0", "heard=1"}));
    EXPECT_EQ(fifos.heardBytes().substr(0, 2), "BM");
}

TEST(LauncherGraphics, IllegalArgumentsAreRuntimeErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"mode", "Illegal graphics mode index"},
        {"driver", "Illegal graphics driver index"},
        {"flags", "Illegal Graphics flags"},
        {"unlocked", "Buffer is not locked"},
    };
    for (const auto& [which, message] : cases) {
        ProcessResult r = runLauncherProgram("launcher_graphics_buffers", {"/tmp", which}, headless());
        EXPECT_EQ(r.err, std::string("launcher_graphics_buffers: ") + message + "\n") << which;
        EXPECT_EQ(r.out, "") << which;
    }
}

TEST_P(LauncherGraphicsDriver, ImagesLoadCellsTransformDrawTileAndCollide) {
    const std::string dir = makeTempDir();
    ProcessResult r = runLauncherProgram("launcher_graphics_images", {dir}, options());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto got = results(r.out);
    // Cells 2, 3, 4 and 5 of a sheet coloured 30 apart.
    EXPECT_EQ(got["cell_red"], (std::vector<std::string>{"60", "90", "120", "150"}));
    const std::map<std::string, std::string> expected = {
        {"sheet_saved", "1"}, {"not_enough_frames", "0"}, {"negative_first", "0"}, {"overflowing_count", "0"},
        {"scaled_width", "20"}, {"scaled_height", "20"}, {"scaled_handle_x", "10"}, {"scaled_handle_y", "10"},
        {"image_corner", "255"}, {"image_centre", std::to_string(0xFFFFFF)}, {"block_corner", "0"},
        {"tile_at_minus19", "180"}, {"tile_bottom_right", "160"}, {"tile_at_minus20", "0"},
        {"touching_overlap", "0"}, {"rect_collide", "1"}, {"rect_miss", "0"},
        {"freed_width", "0"}, {"bad_frame_buffer", "0"}, {"done", "1"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(got[name], std::vector<std::string>{value}) << name;
    EXPECT_EQ(got["collide_hit"], std::vector<std::string>(4, "1"));
    EXPECT_EQ(got["collide_miss"], std::vector<std::string>(4, "0"));
    EXPECT_EQ(got["collide_swapped"], std::vector<std::string>(4, "1"));
}

TEST_P(LauncherGraphicsDriver, ImagesLoadCopyMaskTransformTileAndGrab) {
    const std::string dir = makeTempDir();
    ProcessResult r = runLauncherProgram("launcher_graphics_image_edits", {dir}, options());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The test pattern's pixel (x, y) is red 40 x, green 60 y, blue 1.
    const auto pattern = [](int x, int y) { return std::to_string((x * 40) << 16 | (y * 60) << 8 | 1); };
    const std::string blue = "255", white = std::to_string(0xFFFFFF);
    check(results(r.out),
          {
              {"loaded_size", "604"}, {"loaded_pixel", pattern(5, 3)}, {"missing_file", "0"},
              {"auto_loaded_handle", "32"}, {"auto_created_handle", "32"}, {"plain_handle", "0"}, {"mid_handle", "32"},
              {"copy_handle", "12"}, {"copy_pixel", pattern(4, 2)}, {"copy_masked", blue},
              {"copy_drawn", pattern(1, 1)}, {"source_after_copy_drawn", pattern(4, 2)},
              {"block_rect_first", pattern(2, 1)}, {"block_rect_last", pattern(4, 2)}, {"block_rect_beyond", blue},
              {"image_rect_shown", pattern(0, 0)}, {"image_rect_masked", blue},
              {"tile_white", white}, {"tile_white_far", white}, {"tile_under", blue},
              {"grabbed_pixel", pattern(5, 3)}, {"grabbed_equals", "1"},
              {"rects_overlap", "1"}, {"rects_touch", "0"}, {"image_rect_inside", "1"}, {"image_rect_touch", "0"},
              {"resized_width", "4"}, {"filtered_red", "64"}, {"unfiltered_red", "0"}, {"unfiltered_right", "255"},
              {"rotated_size", "1615"}, {"rotated_handle", "80"}, {"rotated_right", std::to_string(0xFF0000)},
              {"rotated_left", std::to_string(0x00FF00)}, {"rotated_corner", "0"},
              {"flipped_size", "604"}, {"flipped_handle", "4"}, {"flipped_pixel", pattern(2, 3)},
              {"done", "1"},
          });
}

}  // namespace
