/* The file-system commands and listings in the folder given as the first
 * argument (it ends with "/"). With a second argument "copy", copies of the
 * read-only file ro.txt there instead; with "fifo", what the commands make
 * of the FIFOs "quiet" and "heard" and the file data.bin there. */
#include "korvo_launcher.h"

static KRString* path(KRString* dir, const char* name) {
    return __krStrConcat(dir, T(name));
}

/* Copies ro.txt twice onto one target, then appends a byte to the copy. */
static void copyReadOnly(KRString* dir) {
    _fcopyfile(path(dir, "ro.txt"), path(dir, "copy.txt"));
    _fcopyfile(path(dir, "ro.txt"), path(dir, "copy.txt"));
    int f = _fopenfile(path(dir, "copy.txt"));
    printInt("opened=", f != 0);
    if (!f) return;
    _fseekfile(f, _ffilesize(path(dir, "copy.txt")));
    _fwritebyte(f, '!');
    _fclosefile(f);
}

/* A handle that opened anyway is written to and closed, so that the test
 * sees the bytes arrive. */
static int opened(int f) {
    if (f) {
        _fwriteline(f, T("leak"));
        _fclosefile(f);
    }
    return f != 0;
}

static void probeFifo(KRString* dir, const char* name) {
    KRString* fifo = path(dir, name);
    printText("fifo ", T(name));
    printInt("write=", opened(_fwritefile(fifo)));
    printInt("update=", opened(_fopenfile(fifo)));
    printInt("read=", opened(_freadfile(fifo)));
    printInt("type=", _ffiletype(fifo));
    _fcopyfile(path(dir, "data.bin"), fifo);
    _fcopyfile(fifo, path(dir, "copy.bin"));
    printInt("copied from=", _ffiletype(path(dir, "copy.bin")));
}

void __MAIN(void) {
    KRString* dir = argument(0);
    KRString* mode = argument(1);
    if (__krStrCompare(mode, T("copy")) == 0) {
        copyReadOnly(dir);
        return;
    }
    if (__krStrCompare(mode, T("fifo")) == 0) {
        probeFifo(dir, "quiet");
        probeFifo(dir, "heard");
        printInt("data=", _ffilesize(path(dir, "data.bin")));
        return;
    }
    _fcreatedir(path(dir, "Sub"));
    int f = _fwritefile(path(dir, "Sub/Data.TXT"));
    _fwriteline(f, T("12345"));
    _fclosefile(f);
    _fcopyfile(path(dir, "sub\\data.txt"), path(dir, "b.txt"));
    _fcopyfile(path(dir, "b.txt"), path(dir, "a.txt"));

    printInt("type missing=", _ffiletype(path(dir, "none")));
    printInt("type file=", _ffiletype(path(dir, "SUB\\DATA.txt")));
    printInt("type dir=", _ffiletype(path(dir, "sub")));
    printInt("size=", _ffilesize(path(dir, "a.txt")));
    printInt("size dir=", _ffilesize(path(dir, "Sub")));
    printInt("readdir file=", _freaddir(path(dir, "a.txt")));

    int d = _freaddir(dir);
    while (_fmorefiles(d)) printText("entry=", R(_fnextfile(d)));
    printText("after end=[", __krStrConcat(R(_fnextfile(d)), T("]")));
    _fclosedir(d);

    _fchangedir(path(dir, "sub"));
    printText("current=", R(_fcurrentdir()));
    printInt("relative=", _ffiletype(T("data.txt")));
    _fchangedir(dir);
    _fdeletefile(path(dir, "a.txt"));
    _fdeletefile(path(dir, "sub\\data.txt"));
    _fdeletedir(path(dir, "sub"));
    printInt("deleted=", _ffiletype(path(dir, "a.txt")) + _ffiletype(path(dir, "sub")));
}
