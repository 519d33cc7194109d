/* Typed values, strings and lines on file streams, in the folder given as
 * the first argument; with a second argument, one error case. */
#include "korvo_launcher.h"

static KRString* path(KRString* dir, const char* name) {
    return __krStrConcat(dir, T(name));
}

void __MAIN(void) {
    KRString* dir = argument(0);
    int which = __krStrToInt(argument(1));
    if (which == 1) {
        int f = _fwritefile(path(dir, "x.bin"));
        _fcopystream(f, f, 0);
        _fprint(T("not reached"));
    }
    if (which == 2) {
        _freadint(_fcreatebank(4));
        _fprint(T("not reached"));
    }

    int f = _fwritefile(path(dir, "values.bin"));
    _fwritebyte(f, 0x1ff);
    _fwriteshort(f, -2);
    _fwriteint(f, -3);
    _fwritefloat(f, 1.25f);
    _fwritestring(f, T("hello"));
    _fwritestring(f, T(""));
    _fwriteline(f, T("line one"));
    _fwritebyte(f, 'a');
    _fwritebyte(f, 'b');
    _fclosefile(f);
    printInt("size=", _ffilesize(path(dir, "values.bin")));

    f = _freadfile(path(dir, "values.bin"));
    printInt("byte=", _freadbyte(f));
    printInt("short=", _freadshort(f));
    printInt("int=", _freadint(f));
    printFloat("float=", _freadfloat(f));
    printText("string=", R(_freadstring(f)));
    printText("empty string=", R(_freadstring(f)));
    printText("line=", R(_freadline(f)));
    printInt("pos=", _ffilepos(f));
    printInt("short at end=", _freadshort(f));
    printInt("eof=", _feof(f));
    printInt("int past end=", _freadint(f));
    printInt("seek=", _fseekfile(f, 1));
    printInt("short again=", _freadshort(f));
    _fclosefile(f);

    /* Lines over CR LF, and a last line without an end. */
    f = _fwritefile(path(dir, "lines.txt"));
    _fwritebyte(f, 'a'); _fwritebyte(f, 'b'); _fwritebyte(f, 13); _fwritebyte(f, 10);
    _fwritebyte(f, 'c'); _fwritebyte(f, 'd');
    _fclosefile(f);
    f = _freadfile(path(dir, "lines.txt"));
    printText("line 1=", R(_freadline(f)));
    printText("line 2=", R(_freadline(f)));
    printText("line 3=", R(_freadline(f)));
    _fclosefile(f);

    /* Damaged length fields: negative, and large with 3 bytes behind it. */
    f = _fwritefile(path(dir, "damaged.bin"));
    _fwriteint(f, -7);
    _fwriteint(f, 2000000);
    _fwritebyte(f, 'x'); _fwritebyte(f, 'y'); _fwritebyte(f, 'z');
    _fclosefile(f);
    f = _freadfile(path(dir, "damaged.bin"));
    printInt("negative length=", _flen(R(_freadstring(f))));
    KRString* huge = R(_freadstring(f));
    printInt("huge length=", _flen(huge));
    printInt("first=", _fasc(R(_fmid(huge, 1, 1))));
    printInt("after data=", _fasc(R(_fmid(huge, 4, 1))) + _fasc(R(_fmid(huge, 1000, 1))));
    _fclosefile(f);

    /* A length over 16 MB, and a line longer than that (the test wrote it),
     * fail the read and leave the stream failed. */
    f = _fwritefile(path(dir, "over.bin"));
    _fwriteint(f, 0x7fffffff);
    _fwritebyte(f, 'x');
    _fclosefile(f);
    f = _freadfile(path(dir, "over.bin"));
    printInt("over bound length=", _flen(R(_freadstring(f))));
    printInt("over bound eof=", _feof(f));
    _fclosefile(f);
    f = _freadfile(path(dir, "long_line.bin"));
    printInt("long line length=", _flen(R(_freadline(f))));
    printInt("long line eof=", _feof(f));
    printInt("then byte=", _freadbyte(f));
    _fclosefile(f);

    /* CopyStream with a buffer of 4 over 10 bytes. */
    f = _fwritefile(path(dir, "ten.bin"));
    for (int i = 0; i < 10; ++i) _fwritebyte(f, '0' + i);
    _fclosefile(f);
    int src = _freadfile(path(dir, "ten.bin"));
    int dst = _fwritefile(path(dir, "copy.bin"));
    _fcopystream(src, dst, 4);
    _fclosefile(src);
    _fclosefile(dst);
    printInt("copied=", _ffilesize(path(dir, "copy.bin")));

    /* OpenFile updates in place. */
    f = _fopenfile(path(dir, "copy.bin"));
    _fseekfile(f, 2);
    _fwritebyte(f, 'X');
    _fseekfile(f, 0);
    printText("updated=", R(_freadline(f)));
    _fclosefile(f);
    printInt("missing=", _freadfile(path(dir, "nothing.bin")));
    printInt("folder=", _freadfile(dir));
}
