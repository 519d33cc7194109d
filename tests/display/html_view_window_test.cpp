// The HTML view on the test display: a local page loads with its completion
// record, a click on its link is cancelled and reported with the link's URL
// (the program decides navigation), and Go, Back and Forward each complete.
// A page's script dialogs are answered and their answers reach the page, and
// a page stuck in an endless script does not stop the next one loading, nor
// does a web process that never comes up; a navigation within the page ends
// without a load, and the web process stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/support/glib_messages.h"
#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// The link is a red block at the page's top left.
bool linkShown(const Shot& shot) {
    return shot.width >= 200 && shot.height >= 100 && shot.at(100, 50) == 0xFF0000;
}

// A web process started for the program whose environment holds `marker`;
// 0 when there is none yet.
pid_t webProcessWith(const std::string& marker) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        if (readFile(base + "/cmdline").find("WebKitWebProcess") == std::string::npos) continue;
        const std::string environment = readFile(base + "/environ");
        if (environment.find(marker + '\0') == std::string::npos) continue;
        found = pid;
        break;
    }
    closedir(proc);
    return found;
}

}  // namespace

TEST(HtmlViewWindow, PagesLoadAndTheProgramDecidesNavigation) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    char folder[] = "/tmp/korvo_html_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    std::ofstream(dir + "/one.html") << "<html><body style=\"margin:0\"><a href=\"two.html\" style=\"display:block;"
                                        "width:200px;height:100px;background:#f00\"></a></body></html>";
    std::ofstream(dir + "/two.html") << "<html><body style=\"background:#0f0\">two</body></html>";
    const std::string one = "file://" + dir + "/one.html", two = "file://" + dir + "/two.html";

    const std::string title = "Korvo web " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_PAGE=" + one};
    options.timeoutMs = 300000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_html_view")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // The page reaches the screen a while after it reports loaded.
    Shot shot;
    for (int attempt = 0; attempt < 120 && !linkShown(shot); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        shot = screenshot(display, window);
    }
    EXPECT_TRUE(linkShown(shot)) << "the page's link never showed";
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const ProcessResult clicked = runProcess({"/usr/bin/xdotool", "mousemove", "--sync", "--window",
                                              std::to_string(window), "100", "50", "click", "1"},
                                             xdotool);
    EXPECT_EQ(clicked.exitCode, 0) << clicked.err;

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "blank=0\ncurrent=about:blank\nstatus=1\npage=0\ncurrent=" + one +
                              "\nstatus=0\nlink=1\nevent=" + two + "\ncurrent=" + one + "\ngo=0\ncurrent=" + two +
                              "\nback=0\ncurrent=" + one + "\nforward=0\ncurrent=" + two + "\n");
    std::remove((dir + "/one.html").c_str());
    std::remove((dir + "/two.html").c_str());
    rmdir(folder);
}

TEST(HtmlViewWindow, ScriptDialogsAnswerAndStuckScriptsEnd) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    char folder[] = "/tmp/korvo_html_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = std::string(folder) + "/";
    const std::pair<const char*, const char*> pages[] = {
        {"ask.html",
         "<html><head><title>Asking page</title><script>onload = function() { setTimeout(function() {"
         " alert('Hello there'); var sure = confirm('Sure?'), really = confirm('Really?');"
         " var name = prompt('Your name?', 'Bob'), none = prompt('Nothing?', 'x');"
         " location.href = 'answers.html?' + [sure, really, name, String(none)].join('/'); }, 0); }"
         "</script></head><body>ask</body></html>"},
        {"stuck.html", "<html><body onload=\"setTimeout(function() { for (;;) {} }, 0)\">stuck</body></html>"},
        {"one.html", "<html><body>one</body></html>"},
        {"two.html", "<html><body>two</body></html>"},
    };
    for (const auto& [name, text] : pages) std::ofstream(dir + name) << text;

    ProcessOptions options;
    options.env = {"DISPLAY=" + display,
                   "GDK_BACKEND=x11",
                   "GTK_THEME=Adwaita",
                   "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=Korvo web " + std::to_string(::getpid()),
                   "KORVO_TEST_PAGES=file://" + dir,
                   "KORVO_SCRIPT_DIALOG_ANSWERS=ok,ok,cancel,Ann,cancel"};
    options.timeoutMs = 900000;
    const ProcessResult result = runProcess({modulePath("launcher_html_script")}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string url = "file://" + dir;
    EXPECT_EQ(result.out, "blank=0\nask=0\ncurrent=" + url + "ask.html\nanswers=1\nevent=" + url +
                              "answers.html?true/false/Ann/null\nstuck=0\ncurrent=" + url +
                              "stuck.html\none=0\ncurrent=" + url + "one.html\ntwo=0\ncurrent=" + url +
                              "two.html\n")
        << result.err;
    for (const char* shown : {"Asking page: Hello there\n", "Asking page: Sure?\n", "Asking page: Really?\n",
                              "Asking page: Your name?\n", "Asking page: Nothing?\n"})
        EXPECT_NE(result.err.find(shown), std::string::npos) << shown << " not in\n" << result.err;
    EXPECT_FALSE(hasGlibComplaint(result.err)) << result.err;
    for (const auto& [name, text] : pages) std::remove((dir + name).c_str());
    rmdir(folder);
}

// The view's first web process is stopped as soon as it appears, so it never
// begins a load (as a process stuck on its way up): the view ends it, and both
// pages load in the next one.
TEST(HtmlViewWindow, AWebProcessThatNeverComesUpIsReplaced) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/one.html") << "<html><body>one</body></html>";
    const std::string one = "file://" + dir + "/one.html";
    const std::string title = "KORVO_TEST_TITLE=Korvo web " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1", title,
                   "KORVO_TEST_PAGE=" + one};
    options.timeoutMs = 600000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_html_pages")}, options); });
    pid_t stopped = 0;
    while (!stopped && run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        stopped = webProcessWith(title);
        if (stopped) kill(stopped, SIGSTOP);
    }
    const ProcessResult result = run.get();
    if (stopped) kill(stopped, SIGKILL);
    EXPECT_NE(stopped, 0) << "no web process appeared";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "blank=0\ncurrent=about:blank\npage=0\ncurrent=" + one + "\n") << result.err;
}

// Go to a fragment of the page on show, and Back across it, begin no load:
// each ends as a navigation of its own, and the view's watch for a web
// process that never begins its load (shortened here) leaves the process and
// the page's state alone.
TEST(HtmlViewWindow, NavigationsWithinThePageEndWithoutALoad) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/page.html") << "<html><body><p style=\"height:2000px\">top</p><p id=\"end\">end</p>"
                                         "</body></html>";
    const std::string page = "file://" + dir + "/page.html";
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=Korvo web " + std::to_string(::getpid()), "KORVO_TEST_PAGE=" + page,
                   // Long enough for a web process to begin its first load on
                   // a busy machine; the module waits past it.
                   "KORVO_HTML_LOAD_START_MS=12000", "KORVO_TEST_WAIT_MS=16000"};
    options.timeoutMs = 300000;
    const ProcessResult result = runProcess({modulePath("launcher_html_fragment")}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "blank=0\ncurrent=about:blank\npage=0\ncurrent=" + page + "\nstatus=0\nfragment=0\ncurrent=" +
                              page + "#end\nstatus=0\nback=0\ncurrent=" + page +
                              "\nstatus=0\nmeanwhile=0\nmark=1\nevent=file://" + dir + "/mark.html?kept\n")
        << result.err;
}
