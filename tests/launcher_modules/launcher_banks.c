/* Banks: sizes, zeroed growth, overlapping copies, values of every width,
 * and CallDLL against the library named by the first argument. With a second
 * argument, one access that leaves the bank (or a bad handle) is made. */
#include "korvo_launcher.h"

static void bad(int which) {
    int bank = _fcreatebank(8);
    switch (which) {
    case 1: _fpokeint(bank, 5, 1); break;       /* 4 bytes from 5 of 8 */
    case 2: _fpeekbyte(bank, -1); break;
    case 3: _fcopybank(bank, 4, bank, 0, 5); break;
    case 4: _fpeekshort(bank + 4, 0); break;    /* not a bank */
    case 5: _ffreebank(bank); _fpeekbyte(bank, 0); break;
    case 6: _fpokefloat(bank, 0x7ffffffe, 1.0f); break;
    }
    _fprint(T("not reached"));
}

void __MAIN(void) {
    int which = __krStrToInt(argument(1));
    if (which) bad(which);

    int bank = _fcreatebank(-5);
    printInt("size of -5=", _fbanksize(bank));
    _fresizebank(bank, 10);
    for (int i = 0; i < 10; ++i) _fpokebyte(bank, i, 0xa0 + i);
    _fresizebank(bank, 4);
    _fresizebank(bank, 12);
    printInt("kept=", _fpeekbyte(bank, 3));
    printInt("zeroed=", _fpeekint(bank, 4) | _fpeekint(bank, 8));

    for (int i = 0; i < 10; ++i) _fpokebyte(bank, i, i);
    _fcopybank(bank, 0, bank, 2, 6);
    _fcopybank(bank, 0, bank, 0, -3);
    for (int i = 0; i < 10; ++i) printInt("overlap=", _fpeekbyte(bank, i));

    _fpokeshort(bank, 0, -1);
    printInt("short=", _fpeekshort(bank, 0));
    _fpokeint(bank, 8, -123456);
    printInt("int=", _fpeekint(bank, 8));
    _fpokefloat(bank, 4, 2.5f);
    printFloat("float=", _fpeekfloat(bank, 4));
    _fpokebyte(bank, 11, 511);
    printInt("byte=", _fpeekbyte(bank, 11));

    int in = _fcreatebank(3);
    int out = _fcreatebank(3);
    _fpokebyte(in, 0, 1);
    _fpokebyte(in, 1, 2);
    _fpokebyte(in, 2, 3);
    printInt("stdcall=", _fcalldll(argument(0), T("sum_stdcall"), in, out));
    printInt("reversed=", _fpeekbyte(out, 0) * 100 + _fpeekbyte(out, 1) * 10 + _fpeekbyte(out, 2));
    printInt("cdecl=", _fcalldll(argument(0), T("sum_cdecl"), in, out));
    printInt("no banks=", _fcalldll(argument(0), T("sum_cdecl"), 0, 0));
    printInt("no function=", _fcalldll(argument(0), T("missing"), in, out));
    printInt("no library=", _fcalldll(T("no_such_library.dll"), T("f"), in, out));
    _ffreebank(in);
    _ffreebank(0);
}
