/* The launcher example: a game launcher's window with a menu, a banner
 * tiled from a picture, a tab group of display settings, notes and news,
 * and a Start button that runs the 2D demo through ExecFile. The display page has
 * a combo box of modes and check boxes, the notes page a text area, the news
 * page an HTML view of a local page.
 *
 * The banner (launcher_banner.ppm), the news (launcher_news.html) and the
 * game (demo2d, unless KORVO_LAUNCH_GAME names another) are found beside the
 * program, where the build puts them, so that it runs from any folder. Each
 * start and end of the game is reported on standard output; one game runs at
 * a time. */
#include "../tests/launcher_modules/korvo_launcher.h"

enum { MENU_START = 1, MENU_EXIT = 2, MENU_ABOUT = 3 };
enum { KEY_F5 = 63 };

static int window, tabber, start, quit, fullScreen, vsync, news, pages[3];
static int game;      /* the running game's process stream, 0 when none runs */
static int gameTimer; /* ticks while the game runs, to notice its end */

/* The path of a file in the program's folder. */
static KRString* besideProgram(const char* name) {
    return __krStrConcat(R(_fsystemproperty(T("AppDir"))), T(name));
}

/* The command that starts the game; the program's folder may hold blanks. */
static KRString* gameCommand(void) {
    KRString* game = R(_fgetenv(T("KORVO_LAUNCH_GAME")));
    if (__krStrCompare(game, T("")) != 0) return game;
    return __krStrConcat(__krStrConcat(T("\""), besideProgram("demo2d")), T("\""));
}

/* Notices the end of the running game: its output (which the launcher does
 * not show) ends when it exits. */
static void checkGame(void) {
    if (!game) return;
    while (_freadavail(game) > 0) _freadbyte(game);
    if (!_feof(game)) return;
    game = 0;
    _ffreetimer(gameTimer);
    gameTimer = 0;
    printText("ended ", gameCommand());
    _fsetstatustext(window, T("Ready"));
}

static void startGame(void) {
    KRString* command = gameCommand();
    checkGame();
    if (game) {
        _fsetstatustext(window, T("The game is running"));
        return;
    }
    game = _fcreateprocess(command);
    if (game) gameTimer = _fcreatetimer(4);
    printText(game ? "started " : "failed ", command);
    _fsetstatustext(window, T(game ? "Game started" : "The game could not be started"));
}

static void buildMenu(void) {
    int root = _fwindowmenu(window);
    int file = _fcreatemenu(T("&File"), 0, root);
    int help = _fcreatemenu(T("&Help"), 0, root);
    _fcreatemenu(T("&Start\tF5"), MENU_START, file);
    _fcreatemenu(T(""), 0, file);
    _fcreatemenu(T("E&xit"), MENU_EXIT, file);
    _fcreatemenu(T("&About"), MENU_ABOUT, help);
    _fupdatewindowmenu(window);
}

static void buildPages(void) {
    int modes, notes, cw, ch, i;
    tabber = _fcreatetabber(10, 100, 400, 290, window, 0);
    /* The pages grow and shrink with the window, beside the buttons. */
    _fsetgadgetlayout(tabber, 1, 1, 1, 1);
    _faddgadgetitem(tabber, T("Display"), 1, -1);
    _faddgadgetitem(tabber, T("Notes"), 0, -1);
    _faddgadgetitem(tabber, T("News"), 0, -1);
    cw = _fclientwidth(tabber);
    ch = _fclientheight(tabber);
    for (i = 0; i < 3; ++i) {
        pages[i] = _fcreatepanel(0, 0, cw, ch, tabber, 0);
        _fsetgadgetlayout(pages[i], 1, 1, 1, 1);
        if (i) _fhidegadget(pages[i]);
    }

    _fcreatelabel(T("Display mode"), 10, 12, 100, 20, pages[0], 0);
    modes = _fcreatecombobox(120, 8, 200, 28, pages[0], 0);
    _faddgadgetitem(modes, T("640 x 480, 32 bits"), 1, -1);
    _faddgadgetitem(modes, T("800 x 600, 32 bits"), 0, -1);
    _faddgadgetitem(modes, T("1024 x 768, 32 bits"), 0, -1);
    fullScreen = _fcreatebutton(T("Full screen"), 10, 50, 200, 24, pages[0], 2);
    vsync = _fcreatebutton(T("Vertical sync"), 10, 80, 200, 24, pages[0], 2);
    _fsetbuttonstate(vsync, 1);

    /* Word wrap (style 1): the lines fit the page at any width and font. */
    notes = _fcreatetextarea(6, 6, cw - 12, ch - 12, pages[1], 1);
    _fsetgadgetlayout(notes, 1, 1, 1, 1);
    _faddtextareatext(notes, T("Two balls slide over each other and back; while they touch, the frame turns red.\r\n\r\n"
                               "Press Escape or close the game's window to come back here.\r\n"));

    news = _fcreatehtmlview(0, 0, cw, ch, pages[2], 0);
    _fsetgadgetlayout(news, 1, 1, 1, 1);
}

/* The news page loads when its tab is first shown. */
static void showPage(int page) {
    int i;
    static int newsLoaded;
    for (i = 0; i < 3; ++i) {
        if (i == page) _fshowgadget(pages[i]);
        else _fhidegadget(pages[i]);
    }
    if (page == 2 && !newsLoaded) {
        newsLoaded = 1;
        _fhtmlviewgo(news, __krStrConcat(T("file://"), besideProgram("launcher_news.html")));
    }
}

void __MAIN(void) {
    int banner, id;
    window = _fcreatewindow(T("Korvo Launcher"), 100, 80, 640, 480, 0, 15);
    _fsetminwindowsize(window, 480, 360);
    buildMenu();

    banner = _fcreatepanel(0, 0, 640, 90, window, 0);
    _fsetpanelcolor(banner, 30, 40, 120);
    _fsetpanelimage(banner, besideProgram("launcher_banner.ppm"));
    _fsetgadgetlayout(banner, 1, 1, 1, 0);
    _fcreatelabel(T("Korvo Basic 2D demo"), 20, 30, 300, 30, banner, 0);

    buildPages();
    start = _fcreatebutton(T("Start"), 430, 340, 190, 40, window, 1);
    _fsetgadgetlayout(start, 0, 1, 0, 1);
    quit = _fcreatebutton(T("Exit"), 430, 290, 190, 40, window, 1);
    _fsetgadgetlayout(quit, 0, 1, 0, 1);
    _fsetstatustext(window, T("Ready"));
    /* F5 starts the game, as the menu says. */
    _fhotkeyevent(KEY_F5, 0, 0x1001, MENU_START, 0, 0, 0, 0);

    for (;;) {
        id = _fwaitevent(-1);
        if (id == 0x803) break;
        if (id == 0x4001) checkGame();
        if (id == 0x1001) {
            int item = _feventdata();
            if (item == MENU_EXIT) break;
            if (item == MENU_START) startGame();
            if (item == MENU_ABOUT) _fsetstatustext(window, T("A launcher built with Korvo Basic gadgets"));
        } else if (id == 0x401) {
            int source = _feventsource();
            if (source == start) startGame();
            if (source == quit) break;
            if (source == fullScreen || source == vsync) {
                printInt(source == fullScreen ? "full screen=" : "vertical sync=", _feventdata());
            }
            if (source == tabber) {
                /* The tab group tells which page to show. */
                showPage(_feventdata());
            }
        }
    }
    _ffreegadget(window);
}
