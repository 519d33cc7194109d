/* Files and folders: typed writes read back, positions, update mode, the
 * case-blind path resolver, copies, file types and sizes, listings and the
 * current folder. Runs in a folder the test prepared. */
#include "korvo_io.h"

/* Joins the entry names with commas. The limit of 20 ends the loop even if the empty name that
   marks the end never comes. */
static void list_folder(const char* label, const char* name) {
    int d = _freaddir(S(name));
    krStr* all = S("");
    int i;
    for (i = 0; i < 20; ++i) {
        krStr* entry = _fnextfile(d);
        /* The compare frees what it is given, so it gets a copy; entry itself is still needed by
           the concatenation or the release. */
        if (__krStrCompare(__krStrLoad(&entry), S("")) == 0) {
            /* Nothing else takes over the empty entry on this path, so it is released by hand. */
            __krStrRelease(entry);
            break;
        }
        all = __krStrConcat(__krStrConcat(all, entry), S(","));
    }
    io_say_text(label, all);
    /* Asks twice more, to show that the end is reported again and not just once. */
    io_say_text("after_end", __krStrConcat(_fnextfile(d), _fnextfile(d)));
    _fclosedir(d);
}

void __MAIN(void) {
    int f;
    io_report_open();

    f = _fwritefile(S("test.bin"));
    _fwritebyte(f, 300);
    _fwriteshort(f, -1);
    _fwriteint(f, -123456);
    _fwritefloat(f, 1.5f);
    _fwritestring(f, S("hello"));
    _fwritestring(f, S(""));
    _fwriteline(f, S("abc"));
    /* The byte, short, int and float take 1 + 2 + 4 + 4 = 11 bytes, so the first string starts at
       position 11. */
    io_say("write_pos", _ffilepos(f));
    _fclosefile(f);
    io_say("size", _ffilesize(S("test.bin")));

    /* The reads must follow the order of the writes, since the file does not record which type
       comes next. */
    f = _freadfile(S("test.bin"));
    io_say("avail_at_open", _freadavail(f));
    io_say("byte", _freadbyte(f));
    io_say("avail_after_read", _freadavail(f));
    io_say("short", _freadshort(f));
    io_say("int", _freadint(f));
    io_say_text("float", __krStrFromFloat(_freadfloat(f)));
    io_say_text("string", _freadstring(f));
    io_say_text("empty_string", _freadstring(f));
    io_say_text("line", _freadline(f));
    io_say("eof", _feof(f));
    io_say("int_past_end", _freadint(f));
    /* Position 1 is just after the byte, so the short read next is the one read before. */
    io_say("seek", _fseekfile(f, 1));
    io_say("eof_after_seek", _feof(f));
    io_say("short_again", _freadshort(f));
    io_say("pos", _ffilepos(f));
    _fclosefile(f);

    /* Update mode: reads and writes share one position, nothing is cut. */
    f = _fopenfile(S("test.bin"));
    /* Moves the shared position to 1, so the write replaces the old short in bytes 1 and 2. The
       int behind it must still read -123456. */
    _freadbyte(f);
    _fwriteshort(f, 4660);
    _fseekfile(f, 0);
    io_say("update_byte", _freadbyte(f));
    io_say("update_short", _freadshort(f));
    io_say("update_int", _freadint(f));
    _fclosefile(f);
    io_say("update_size", _ffilesize(S("test.bin")));

    io_say("missing_read", _freadfile(S("nope.bin")));
    io_say("missing_update", _fopenfile(S("nope.bin")));
    io_say("folder_as_file", _freadfile(S("data")));

    /* Both the folder and the file differ in case from the names on disk, and the separator is a
       backslash. */
    f = _freadfile(S("DATA\\Level1.DAT"));
    io_say_text("resolved", _freadline(f));
    _fclosefile(f);
    /* Here the file does not exist yet, so only the folder part has something to match. The size
       is then asked by the plain path, to show that the file landed in data. */
    f = _fwritefile(S("Data\\New.txt"));
    _fwriteline(f, S("new"));
    _fclosefile(f);
    io_say("new_in_data", _ffilesize(S("data/New.txt")));

    _fcopyfile(S("test.bin"), S("copy.bin"));
    io_say("copy_size", _ffilesize(S("copy.bin")));
    /* The size must come out as that of test.bin, with nothing left of what big.bin held before. */
    _fcopyfile(S("test.bin"), S("big.bin"));
    io_say("replaced_size", _ffilesize(S("big.bin")));
    /* Both names resolve to the same file. Opening the target for writing first would empty the
       source, so the size must be unchanged. */
    _fcopyfile(S("test.bin"), S("TEST.BIN"));
    io_say("self_copy_size", _ffilesize(S("test.bin")));
    /* A missing source must not leave an empty target behind, hence the question about its type. */
    _fcopyfile(S("nope.bin"), S("other.bin"));
    io_say("copy_missing", _ffiletype(S("other.bin")));

    io_say("type_file", _ffiletype(S("test.bin")));
    io_say("type_folder", _ffiletype(S("data")));
    io_say("type_missing", _ffiletype(S("nope.bin")));
    io_say("size_folder", _ffilesize(S("data")));
    io_say("size_missing", _ffilesize(S("nope.bin")));
    io_say("size_pattern", _ffilesize(S("data\\LEV*.dat")));

    _fcreatedir(S("made"));
    /* The parent is found despite its case, so Sub goes into made and not into a second folder. */
    _fcreatedir(S("MADE\\Sub"));
    io_say("made", _ffiletype(S("made/Sub")));
    /* made still holds Sub, so this must fail; the next two calls remove the inner folder first
       and then succeed. */
    _fdeletedir(S("made"));
    io_say("not_empty_kept", _ffiletype(S("made")));
    _fdeletedir(S("made\\sub"));
    _fdeletedir(S("made"));
    io_say("deleted_dir", _ffiletype(S("made")));
    _fdeletefile(S("copy.bin"));
    io_say("deleted_file", _ffiletype(S("copy.bin")));
    _fdeletefile(S("data"));
    io_say("delete_file_on_folder", _ffiletype(S("data")));

    list_folder("list", "data");
    /* The same folder with other case and a trailing backslash; both listings should name the same
       entries. */
    list_folder("list_slash", "Data\\");
    io_say("missing_dir", _freaddir(S("nope")));

    io_say_text("cwd", _fcurrentdir());
    _fchangedir(S("DATA"));
    io_say_text("cwd_data", _fcurrentdir());
    io_say("relative_after_cd", _ffilesize(S("level1.dat")));
    /* Goes back up before trying a folder that does not exist. The failed change must leave the
       current folder alone, and unclosed.txt below is created relative to it. */
    _fchangedir(S(".."));
    _fchangedir(S("nope"));
    io_say_text("cwd_back", _fcurrentdir());

    /* Left open: the end of the run flushes and closes it. */
    f = _fwritefile(S("unclosed.txt"));
    _fwriteline(f, S("kept"));
    io_report_close();
}
