/* The environment, a child process on a stream (the helper named by the
 * first argument), and ExecFile of the command held by KORVO_TEST_EXEC. */
#include "korvo_launcher.h"

void __MAIN(void) {
    printText("unset=[", __krStrConcat(R(_fgetenv(T("KORVO_TEST_UNSET"))), T("]")));
    _fsetenv(T("KORVO_TEST_X"), T("1"));
    printText("set=", R(_fgetenv(T("KORVO_TEST_X"))));
    _fsetenv(T("KORVO_TEST_X"), T(""));
    printText("emptied=[", __krStrConcat(R(_fgetenv(T("KORVO_TEST_X"))), T("]")));

    KRString* helper = argument(0);
    int baseline = _fcreateprocess(__krStrConcat(helper, T(" --fds")));
    printText("before=", R(_freadline(baseline)));
    int p = _fcreateprocess(__krStrConcat(helper, T(" \"a b\" ;echo $HOME `id` |x >y")));
    printInt("started=", p != 0);
    for (int i = 0; i < 6; ++i) printText("arg=", R(_freadline(p)));
    _fwriteline(p, T("hello"));
    printText("reply=", R(_freadline(p)));
    printText("stderr=", R(_freadline(p)));
    printInt("eof while running=", _feof(p));

    /* Neither this stream's pipes nor an open file reach another child. */
    int file = _fwritefile(__krStrConcat(argument(1), T("/korvo-marker")));
    int counter = _fcreateprocess(__krStrConcat(helper, T(" --fds")));
    printText("during=", R(_freadline(counter)));
    _fclosefile(file);
    _fwriteline(p, T("quit"));
    while (!_feof(p)) _fdelay(10);
    printInt("eof=", _feof(p));
    printInt("avail=", _freadavail(p));
    printText("read after end=[", __krStrConcat(R(_freadline(p)), T("]")));
    _fwriteline(p, T("nobody reads this"));
    printInt("still here=", 1);
    printInt("missing program=", _fcreateprocess(T("no-such-program-here")));

    printInt("exec blank=", _fexecfile(T("   ")));
    printInt("exec unclosed=", _fexecfile(T("\"abc def")));
    printInt("exec=", _fexecfile(R(_fgetenv(T("KORVO_TEST_EXEC")))));
}
