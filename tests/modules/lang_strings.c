/* The string commands as compiled code calls them, including empty strings,
 * positions and counts out of range and bytes above 127. Results go to
 * DebugLog in brackets, so blanks at the ends show. */
#include "korvo_lang.h"

/* Calls each string command with ordinary and boundary arguments and logs the answer, in brackets
   where blanks matter. Calls meant to return are gathered here, and the stats at the end come
   after every temporary has been handed on. Arguments just outside the accepted range get a
   function each further down, because a runtime error would keep later calls from running. One
   more scenario repeats Replace on a large text held in a variable. */
void results(void) {
    logQuoted("String ab 3=", _fstring(S("ab"), 3));
    logQuoted("String ab 0=", _fstring(S("ab"), 0));
    logQuoted("String ab -2=", _fstring(S("ab"), -2));
    logQuoted("String empty 5=", _fstring(S(""), 5));
    logQuoted("Left abc 2=", _fleft(S("abc"), 2));
    logQuoted("Left abc 5=", _fleft(S("abc"), 5));
    logQuoted("Left abc 0=", _fleft(S("abc"), 0));
    logQuoted("Left empty 2=", _fleft(S(""), 2));
    logQuoted("Right abcdef 2=", _fright(S("abcdef"), 2));
    logQuoted("Right abc 9=", _fright(S("abc"), 9));
    /* The replacement contains the search text: a search resuming inside inserted text would never
       finish, while a single pass gives six a's. */
    logQuoted("Replace aaa a aa=", _freplace(S("aaa"), S("a"), S("aa")));
    logQuoted("Replace hello world o 0=", _freplace(S("hello world"), S("o"), S("0")));
    logQuoted("Replace abab ab nothing=", _freplace(S("abab"), S("ab"), S("")));
    logQuoted("Replace abc empty x=", _freplace(S("abc"), S(""), S("x")));
    logQuoted("Replace empty a b=", _freplace(S(""), S("a"), S("b")));
    /* Positions count from 1: "bc" stands at 2 and 5, and a start of 3 must skip the first. */
    logInt("Instr abcabc bc 3=", _finstr(S("abcabc"), S("bc"), 3));
    logInt("Instr abc x 1=", _finstr(S("abc"), S("x"), 1));
    logInt("Instr abc c 10=", _finstr(S("abc"), S("c"), 10));
    /* Position 4 is just past the last character and 5 is one beyond that, so the pair brackets
       the limit for an empty search text. */
    logInt("Instr abc empty 4=", _finstr(S("abc"), S(""), 4));
    logInt("Instr abc empty 5=", _finstr(S("abc"), S(""), 5));
    /* Byte 0xFF is -1 as a signed char, so this shows whether high bytes are matched as bytes; the
       match is at position 3. */
    logInt("Instr high bytes=", _finstr(S("a\xe9\xff"), S("\xff"), 1));
    logQuoted("Mid abcdef 2 3=", _fmid(S("abcdef"), 2, 3));
    /* Position 7 is just past the six characters. The count of -1 is passed where the label names
       no count. */
    logQuoted("Mid abcdef 7=", _fmid(S("abcdef"), 7, -1));
    logQuoted("Mid abcdef 4=", _fmid(S("abcdef"), 4, -1));
    logQuoted("Mid abc 2 100=", _fmid(S("abc"), 2, 100));
    logQuoted("Mid abc 2 0=", _fmid(S("abc"), 2, 0));
    logQuoted("Upper=", _fupper(S("aBz\xe9\xfd")));
    logQuoted("Lower=", _flower(S("AbZ\xc9\xdd")));
    /* The blanks between a and b must survive, as trimming concerns the ends only. */
    logQuoted("Trim=", _ftrim(S("\t\n a \t b \r\n")));
    logQuoted("Trim blanks=", _ftrim(S(" \x01\x7f ")));
    /* 0xA0 is the no-break space in Latin-1, so this shows whether it counts as a blank. */
    logQuoted("Trim high bytes=", _ftrim(S(" \xe9x\xa0 ")));
    logQuoted("LSet abc 5=", _flset(S("abc"), 5));
    logQuoted("LSet abcdef 3=", _flset(S("abcdef"), 3));
    logQuoted("RSet abcdef 3=", _frset(S("abcdef"), 3));
    logQuoted("RSet ab 4=", _frset(S("ab"), 4));
    logQuoted("RSet ab 0=", _frset(S("ab"), 0));
    logQuoted("Chr 65=", _fchr(65));
    /* Logged as a length because a zero byte would end C text early and look like an empty string. */
    logInt("Len Chr 0=", _flen(_fchr(0)));
    logInt("Asc Chr 0=", _fasc(_fchr(0)));
    /* 321 is 256 + 65, so its low byte is the code of "A". */
    logQuoted("Chr 321=", _fchr(321));
    logInt("Asc Chr 233=", _fasc(_fchr(233)));
    logInt("Asc empty=", _fasc(S("")));
    logInt("Asc xyz=", _fasc(S("xyz")));
    logInt("Len empty=", _flen(S("")));
    logInt("Len abc=", _flen(S("abc")));
    logText("Hex 255=", _fhex(255));
    logText("Hex -1=", _fhex(-1));
    logText("Hex 0=", _fhex(0));
    logText("Bin 5=", _fbin(5));
    logText("Bin min=", _fbin(-2147483647 - 1));
    /* Date and time differ between runs, so these two lines cannot be compared with fixed text. */
    logText("CurrentDate=", _fcurrentdate());
    logText("CurrentTime=", _fcurrenttime());
    _fruntimestats();
}

/* Replace over a 1 MB text with a replacement every few bytes, growing it and
 * then shrinking it: each "a" becomes "bc", then each "bc" goes. */
void manyReplacements(void) {
    krStr* text = 0;
    /* The 8-byte piece repeated 131072 times is 1048576 bytes. Seven of each eight bytes double,
       giving 15 * 131072 = 1966080; the second pass leaves only the 131072 x's. */
    __krStrStore(&text, _freplace(_fstring(S("aaaaaaax"), 131072), S("a"), S("bc")));
    logInt("Len=", _flen(__krStrLoad(&text)));
    logInt("Same as String=", __krStrCompare(__krStrLoad(&text), _fstring(S("bcbcbcbcbcbcbcx"), 131072)));
    __krStrStore(&text, _freplace(__krStrLoad(&text), S("bc"), S("")));
    logInt("Shrunk same as String=", __krStrCompare(__krStrLoad(&text), _fstring(S("x"), 131072)));
    /* A C local is not released when the function returns, so the reference held by text is given
       up by hand. */
    __krStrRelease(text);
}

/* Uses -1 because results() already covers a count of 0; the same holds for RSet below. */
void leftNegative(void) { _fleft(S("abc"), -1); }
void rightNegative(void) { _fright(S("abc"), -1); }
void lsetNegative(void) { _flset(S("abc"), -1); }
void rsetNegative(void) { _frset(S("abc"), -1); }
/* Positions start at 1, so 0 is the nearest invalid one, here and for Mid. */
void instrZero(void) { _finstr(S("abc"), S("b"), 0); }
void midZero(void) { _fmid(S("abcdef"), 0, -1); }

void __MAIN(void) {
    results();
}
