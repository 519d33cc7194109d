/* Controls without a display: slider ranges, item lists of combo and list
 * boxes, tree nodes, text areas counting line breaks as CR LF, and a tool bar
 * whose picture does not load. The last
 * call asks a label for its items, which is a runtime error. */
#include "korvo_launcher.h"

/* Prints one line, such as "combo=a b c selected=2": the items in index order, then the index the
   gadget reports as selected. */
static void printItems(const char* label, int gadget) {
    int i, n = _fcountgadgetitems(gadget);
    _fwrite(T(label));
    for (i = 0; i < n; ++i) {
        _fwrite(R(_fgadgetitemtext(gadget, i)));
        _fwrite(T(" "));
        /* Pops the item and the blank each round, so the label is left for the last pop; printInt
           pops its own strings. */
        __krStrTmpFree(2);
    }
    printInt("selected=", _fselectedgadgetitem(gadget));
    __krStrTmpFree(1);
}

/* The items go from a b c to z A b c, z A b, A b and then none. Inserting at 0 moves the selected
   c from index 2 to 3; removing index 0 later moves the selected A, so the prints show whether the
   selection follows its item. */
static void itemList(const char* label, int gadget) {
    _faddgadgetitem(gadget, T("a"), 0, -1);
    _faddgadgetitem(gadget, T("b"), 0, -1);
    _faddgadgetitem(gadget, T("c"), 1, -1);
    printItems(label, gadget);
    _finsertgadgetitem(gadget, 0, T("z"), -1);
    _fmodifygadgetitem(gadget, 1, T("A"), -1);
    printItems(label, gadget);
    _fremovegadgetitem(gadget, 3);  /* the selected one */
    printItems(label, gadget);
    _fselectgadgetitem(gadget, 1);
    _fremovegadgetitem(gadget, 0);
    printItems(label, gadget);
    _fcleargadgetitems(gadget);
    printItems(label, gadget);
}

/* The text with CR and LF shown as \r and \n. */
static void printEscaped(const char* label, KRString* text) {
    /* A raw line break would split one result over several output lines. */
    KRString* s = __krStrTmp(_freplace(text, T("\r"), T("\\r")));
    printText(label, R(_freplace(s, T("\n"), T("\\n"))));
    __krStrTmpFree(4);
}

void __MAIN(void) {
    int window = _fcreatewindow(T("Controls"), 0, 0, 400, 300, 0, 1);

    int slider = _fcreateslider(10, 10, 200, 20, window, 1);
    _fsetsliderrange(slider, 10, 100);
    _fsetslidervalue(slider, 95);
    printInt("slider=", _fslidervalue(slider));
    /* The same slider, now set and read through the button-state commands, with a value below
       zero. */
    _fsetbuttonstate(slider, -5);
    printInt("slider=", _fbuttonstate(slider));
    _fsetslidervalue(slider, 42);
    printInt("slider=", _fslidervalue(slider));
    _fupdateprogbar(_fcreateprogbar(10, 40, 200, 20, window, 0), 0.5f);

    itemList("combo=", _fcreatecombobox(10, 70, 200, 20, window, 0));
    itemList("list=", _fcreatelistbox(10, 100, 200, 80, window, 0));

    int tree = _fcreatetreeview(220, 10, 170, 170, window, 0);
    int root = _ftreeviewroot(tree);
    int a = _faddtreeviewnode(T("a"), root, -1);
    _faddtreeviewnode(T("b"), root, -1);
    _finserttreeviewnode(0, T("c"), root, -1);
    int a1 = _faddtreeviewnode(T("a1"), a, -1);
    printInt("nodes=", _fcounttreeviewnodes(root));
    printInt("nodes=", _fcounttreeviewnodes(a));
    printInt("selected=", _fselectedtreeviewnode(tree));
    _fexpandtreeviewnode(a);
    _fselecttreeviewnode(a1);
    /* Compared with a1 rather than printed, as a handle's value says nothing in the output. */
    printInt("selected=", _fselectedtreeviewnode(tree) == a1);
    /* a1 is the selected node and lies under a, so this frees the parent of the selection; b and c
       stay under the root. */
    _ffreetreeviewnode(a);
    _ffreetreeviewnode(0);
    printInt("nodes=", _fcounttreeviewnodes(root));
    printInt("selected=", _fselectedtreeviewnode(tree));

    int area = _fcreatetextarea(10, 190, 380, 100, window, 0);
    printInt("lines=", _ftextarealen(area, 2));
    /* An empty range, here all of an empty area, replaces nothing. */
    _fsettextareatext(area, T("lost"), 0, -1, 1);
    /* The lone LF counts as CR LF too, so the length is 3+2+3+2+5 = 15 and the lines start at 0, 5
       and 10. */
    _faddtextareatext(area, T("one\r\ntwo\nthree"));
    printInt("len=", _ftextarealen(area, 1));
    printInt("lines=", _ftextarealen(area, 2));
    printInt("char=", _ftextareachar(area, 1));
    printInt("char=", _ftextareachar(area, 2));
    printInt("char=", _ftextareachar(area, 9));
    printInt("line=", _ftextarealine(area, 4));
    printInt("line=", _ftextarealine(area, 5));
    printInt("line=", _ftextarealine(area, 99));
    printInt("linelen=", _ftextarealinelen(area, 0));
    printInt("linelen=", _ftextarealinelen(area, 2));
    printEscaped("text=", R(_ftextareatext(area, 0, -1, 1)));
    printEscaped("text=", R(_ftextareatext(area, 3, 4, 1)));
    /* Starts between the CR and the LF of the first break. */
    printEscaped("text=", R(_ftextareatext(area, 4, 3, 1)));
    printEscaped("text=", R(_ftextareatext(area, 1, 1, 2)));
    printEscaped("text=", R(_ftextareatext(area, 1, 0, 2)));
    _fsettextareatext(area, T("X"), 5, 0, 1);
    /* Unit 2 counts in lines: this replaces the third line, "three". The call before it has an
       empty range. */
    _fsettextareatext(area, T("2\r\n"), 2, 1, 2);
    printEscaped("text=", R(_ftextareatext(area, 0, -1, 1)));
    /* A lone CR, the third form of line break tried here. */
    _faddtextareatext(area, T("\rend"));
    printInt("cursor=", _ftextareacursor(area, 1));
    printInt("cursor=", _ftextareacursor(area, 2));
    printInt("sel=", _ftextareasellen(area, 1));
    printInt("sel=", _ftextareasellen(area, 2));
    printEscaped("text=", R(_ftextareatext(area, 0, -1, 1)));

    printInt("strip=", _floadiconstrip(T("no such picture.bmp")));
    int bar = _fcreatetoolbar(T("no such picture.bmp"), 0, 0, 100, 20, window, 0);
    _fenabletoolbaritem(bar, 3);
    _fsettoolbartips(bar, T("a,b"));
    printInt("bar=", _fgadgetwidth(bar));

    /* Must stay last, since the error ends the program; "not reached" appears only if the call
       returns. */
    _fgadgetitemtext(_fcreatelabel(T(""), 0, 0, 10, 10, window, 0), 0);
    _fprint(T("not reached"));
}
