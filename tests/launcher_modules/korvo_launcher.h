/* The Launcher symbols that test programs call, by their link names: commands
 * as "_f" and the lower-cased name, internal entry points with one more
 * leading underscore than their registered names. Everything is stdcall.
 * Strings are reference counted; every string result goes on the temporary
 * stack, as compiled code does, and T() makes a temporary from a literal. */
#ifndef KORVO_LAUNCHER_H
#define KORVO_LAUNCHER_H

#define KR_CALL __attribute__((stdcall))

typedef struct KRString KRString;

/* Language support */
KRString* KR_CALL __krStrTmp(KRString* s);
void KR_CALL __krStrTmpFree(int n);
KRString* KR_CALL __krStrRetain(KRString* s);
KRString* KR_CALL __krStrRelease(KRString* s);
KRString* KR_CALL __krStrLoad(KRString** var);
KRString* KR_CALL __krStrStore(KRString** var, KRString* s);
int KR_CALL __krStrCompare(KRString* a, KRString* b);
KRString* KR_CALL __krStrConcat(KRString* a, KRString* b);
int KR_CALL __krStrToInt(KRString* s);
KRString* KR_CALL __krStrFromInt(int n);
float KR_CALL __krStrToFloat(KRString* s);
KRString* KR_CALL __krStrFromFloat(float f);
const char* KR_CALL __krStrToCStr(KRString* s);
KRString* KR_CALL __krStrFromCStr(const char* text);
KRString* KR_CALL __krObjToStr(void* object);
void KR_CALL __krInitCStrs(void* table);

/* Typed objects, arrays, data statements and numeric routines: the records
 * compiled code emits are those of Main. */
extern int __krIntType, __krFltType, __krStrType, __krCStrType;
typedef struct krObj krObj;
struct krObj {
    int* fields;
    krObj* next;
    krObj* prev;
    void* type;
    int refCount;
};
#define KR_OBJ_TYPE(N) struct { int id; krObj used; krObj free; int fieldCount; void* fieldTypes[N]; }
#define KR_ARRAY(N) struct { int* data; int elementType; int dims; int scales[N]; }
typedef struct {
    int type; /* 0 end, 1 int, 2 float, 4 C string */
    union {
        int i;
        float f;
        const char* text;
    } value;
} krDataItem;
krObj* KR_CALL __krObjNew(void* type);
void KR_CALL __krObjDelete(krObj* o);
krObj* KR_CALL __krObjFirst(void* type);
int KR_CALL __krObjToHandle(krObj* o);
krObj* KR_CALL __krObjFromHandle(int handle, void* type);
void KR_CALL __krDimArray(void* array);
void KR_CALL __krUndimArray(void* array);
void KR_CALL __krArrayBoundsEx(void);
void KR_CALL __krRestore(const krDataItem* item);
int KR_CALL __krReadInt(void);
float KR_CALL __krReadFloat(void);
KRString* KR_CALL __krReadStr(void);
int KR_CALL __krMod(int a, int b);
float KR_CALL __krFPow(float a, float b);

/* Run step and system */
KRString* KR_CALL _fcommandline(void);
void KR_CALL _fwrite(KRString* text);
void KR_CALL _fprint(KRString* text);
void KR_CALL _fruntimeerror(KRString* text);
KRString* KR_CALL _finput(KRString* prompt);
void KR_CALL _fapptitle(KRString* title);
KRString* KR_CALL _fsystemproperty(KRString* name);
void KR_CALL _fend(void);
void KR_CALL _fdebugobjects(void);
int KR_CALL _factiveobjects(void);
int KR_CALL _fqueryobject(int object, int qid);

/* Strings and clock */
KRString* KR_CALL _fstring(KRString* s, int n);
KRString* KR_CALL _fleft(KRString* s, int n);
KRString* KR_CALL _fright(KRString* s, int n);
KRString* KR_CALL _freplace(KRString* s, KRString* from, KRString* to);
int KR_CALL _finstr(KRString* s, KRString* find, int from);
KRString* KR_CALL _fmid(KRString* s, int start, int count);
KRString* KR_CALL _fupper(KRString* s);
KRString* KR_CALL _flower(KRString* s);
KRString* KR_CALL _ftrim(KRString* s);
KRString* KR_CALL _flset(KRString* s, int n);
KRString* KR_CALL _frset(KRString* s, int n);
KRString* KR_CALL _fchr(int c);
int KR_CALL _fasc(KRString* s);
int KR_CALL _flen(KRString* s);
KRString* KR_CALL _fhex(int v);
KRString* KR_CALL _fbin(int v);
int KR_CALL _fmillisecs(void);
void KR_CALL _fdelay(int ms);

/* Maths */
float KR_CALL _fsin(float d);
float KR_CALL _fsqr(float x);
float KR_CALL _fatan2(float y, float x);
float KR_CALL _frnd(float from, float to);
int KR_CALL _frand(int from, int to);
void KR_CALL _fseedrnd(int seed);
int KR_CALL _frndseed(void);

/* Banks and CallDLL */
int KR_CALL _fcreatebank(int size);
void KR_CALL _ffreebank(int bank);
int KR_CALL _fbanksize(int bank);
void KR_CALL _fresizebank(int bank, int size);
void KR_CALL _fcopybank(int src, int srcOffset, int dst, int dstOffset, int count);
int KR_CALL _fpeekbyte(int bank, int offset);
int KR_CALL _fpeekshort(int bank, int offset);
int KR_CALL _fpeekint(int bank, int offset);
float KR_CALL _fpeekfloat(int bank, int offset);
void KR_CALL _fpokebyte(int bank, int offset, int value);
void KR_CALL _fpokeshort(int bank, int offset, int value);
void KR_CALL _fpokeint(int bank, int offset, int value);
void KR_CALL _fpokefloat(int bank, int offset, float value);
int KR_CALL _freadbytes(int bank, int stream, int offset, int count);
int KR_CALL _fwritebytes(int bank, int stream, int offset, int count);
int KR_CALL _fcalldll(KRString* dll, KRString* function, int in, int out);

/* Streams, files and directories */
int KR_CALL _feof(int stream);
int KR_CALL _freadavail(int stream);
int KR_CALL _freadbyte(int stream);
int KR_CALL _freadshort(int stream);
int KR_CALL _freadint(int stream);
float KR_CALL _freadfloat(int stream);
KRString* KR_CALL _freadstring(int stream);
KRString* KR_CALL _freadline(int stream);
void KR_CALL _fwritebyte(int stream, int v);
void KR_CALL _fwriteshort(int stream, int v);
void KR_CALL _fwriteint(int stream, int v);
void KR_CALL _fwritefloat(int stream, float v);
void KR_CALL _fwritestring(int stream, KRString* s);
void KR_CALL _fwriteline(int stream, KRString* s);
void KR_CALL _fcopystream(int src, int dst, int size);
int KR_CALL _fopenfile(KRString* name);
int KR_CALL _freadfile(KRString* name);
int KR_CALL _fwritefile(KRString* name);
void KR_CALL _fclosefile(int file);
int KR_CALL _ffilepos(int file);
int KR_CALL _fseekfile(int file, int pos);
int KR_CALL _ffiletype(KRString* name);
int KR_CALL _ffilesize(KRString* name);
void KR_CALL _fdeletefile(KRString* name);
void KR_CALL _fcopyfile(KRString* from, KRString* to);
void KR_CALL _fchangedir(KRString* name);
KRString* KR_CALL _fcurrentdir(void);
void KR_CALL _fcreatedir(KRString* name);
void KR_CALL _fdeletedir(KRString* name);
int KR_CALL _freaddir(KRString* name);
int KR_CALL _fmorefiles(int dir);
KRString* KR_CALL _fnextfile(int dir);
void KR_CALL _fclosedir(int dir);

/* Processes and environment */
int KR_CALL _fexecfile(KRString* command);
KRString* KR_CALL _fgetenv(KRString* name);
void KR_CALL _fsetenv(KRString* name, KRString* value);
int KR_CALL _fcreateprocess(KRString* command);
/* Events and input */
int KR_CALL _fpeekevent(void);
int KR_CALL _fwaitevent(int timeout);
int KR_CALL _feventid(void);
int KR_CALL _feventdata(void);
int KR_CALL _feventsource(void);
void KR_CALL _fflushevents(int kind, int source);
void KR_CALL _fautosuspend(int enable);
void KR_CALL _fhotkeyevent(int rawkey, int modifier, int id, int data, int x, int y, int z, int source);
int KR_CALL _fkeyhit(int key);
int KR_CALL _fkeydown(int key);
int KR_CALL _fgetkey(void);
int KR_CALL _fmousehit(int button);

/* Timers */
int KR_CALL _fcreatetimer(float hertz);
void KR_CALL _ffreetimer(int timer);
int KR_CALL _fwaittimer(int timer);
void KR_CALL _fresettimer(int timer);
void KR_CALL _fpausetimer(int timer);
void KR_CALL _fresumetimer(int timer);
int KR_CALL _ftimerticks(int timer);

/* TCP and UDP */
KRString* KR_CALL _fdottedip(int ip);
int KR_CALL _fcounthostips(KRString* name);
int KR_CALL _fhostip(int index);
int KR_CALL _fcreateudpstream(int port);
void KR_CALL _fcloseudpstream(int stream);
void KR_CALL _fsendudpmsg(int stream, int ip, int port);
int KR_CALL _frecvudpmsg(int stream);
int KR_CALL _fudpstreamip(int stream);
int KR_CALL _fudpstreamport(int stream);
int KR_CALL _fudpmsgip(int stream);
int KR_CALL _fudpmsgport(int stream);
void KR_CALL _fudptimeouts(int recvTimeout);
int KR_CALL _fopentcpstream(KRString* server, int serverPort, int localPort);
void KR_CALL _fclosetcpstream(int stream);
int KR_CALL _fcreatetcpserver(int port);
void KR_CALL _fclosetcpserver(int server);
int KR_CALL _faccepttcpstream(int server);
int KR_CALL _ftcpstreamip(int stream);
int KR_CALL _ftcpstreamport(int stream);
void KR_CALL _ftcptimeouts(int readMillis, int acceptMillis);

/* Sound */
int KR_CALL _floadsound(KRString* file);
void KR_CALL _ffreesound(int sound);
void KR_CALL _floopsound(int sound);
void KR_CALL _fsoundpitch(int sound, int pitch);
void KR_CALL _fsoundvolume(int sound, float volume);
void KR_CALL _fsoundpan(int sound, float pan);
int KR_CALL _fplaysound(int sound, int flags);
int KR_CALL _fplaymusic(KRString* file, int flags);
int KR_CALL _fplaycdtrack(int track, int flags);
void KR_CALL _fstopchannel(int channel);
void KR_CALL _fpausechannel(int channel);
void KR_CALL _fresumechannel(int channel);
void KR_CALL _fchannelpitch(int channel, int pitch);
void KR_CALL _fchannelvolume(int channel, float volume);
void KR_CALL _fchannelpan(int channel, float pan);
int KR_CALL _fchannelplaying(int channel);

/* Net game */
int KR_CALL _fstartnetgame(void);
int KR_CALL _fhostnetgame(KRString* name);
int KR_CALL _fjoinnetgame(KRString* name, KRString* address);
void KR_CALL _fstopnetgame(void);
int KR_CALL _fcreatenetplayer(KRString* name);
void KR_CALL _fdeletenetplayer(int player);
KRString* KR_CALL _fnetplayername(int player);
int KR_CALL _fnetplayerlocal(int player);
int KR_CALL _fsendnetmsg(int type, KRString* msg, int from, int to, int reliable);
int KR_CALL _frecvnetmsg(void);
int KR_CALL _fnetmsgtype(void);
int KR_CALL _fnetmsgfrom(void);
int KR_CALL _fnetmsgto(void);
KRString* KR_CALL _fnetmsgdata(void);

/* Requesters */
void KR_CALL _fnotify(KRString* text, int serious);
int KR_CALL _fconfirm(KRString* text, int serious);
int KR_CALL _fproceed(KRString* text, int serious);
int KR_CALL _frequestcolor(int red, int green, int blue);
int KR_CALL _frequestedred(void);
int KR_CALL _frequestedgreen(void);
int KR_CALL _frequestedblue(void);
KRString* KR_CALL _frequestdir(KRString* prompt, KRString* path);
KRString* KR_CALL _frequestfile(KRString* prompt, KRString* exts, int save, KRString* defname);

int KR_CALL _frequestfont(void);

/* Fonts */
int KR_CALL _floadfont(KRString* name, int height, int bold, int italic, int underline);
KRString* KR_CALL _ffontname(int font);
int KR_CALL _ffontsize(int font);
int KR_CALL _ffontstyle(int font);

/* Gadgets */
int KR_CALL _fcreatewindow(KRString* text, int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatelabel(KRString* text, int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatebutton(KRString* text, int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatetextfield(int x, int y, int width, int height, int group, int style);
int KR_CALL _fdesktop(void);
void KR_CALL _ffreegadget(int gadget);
void KR_CALL _fsetgadgetshape(int gadget, int x, int y, int width, int height);
void KR_CALL _fsetgadgettext(int gadget, KRString* text);
void KR_CALL _fsetgadgetfont(int gadget, int font);
void KR_CALL _fsetgadgetlayout(int gadget, int left, int right, int top, int bottom);
void KR_CALL _factivategadget(int gadget);
int KR_CALL _fgadgetx(int gadget);
int KR_CALL _fgadgety(int gadget);
int KR_CALL _fgadgetwidth(int gadget);
int KR_CALL _fgadgetheight(int gadget);
int KR_CALL _fgadgetfont(int gadget);
KRString* KR_CALL _fgadgettext(int gadget);
int KR_CALL _fgadgetgroup(int gadget);
int KR_CALL _fclientwidth(int group);
int KR_CALL _fclientheight(int group);
void KR_CALL _fsetbuttonstate(int button, int state);
int KR_CALL _fbuttonstate(int button);
KRString* KR_CALL _ftextfieldtext(int field);

/* Windows, tab groups, panels, menus and gadget items */
int KR_CALL _fcreatetabber(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatepanel(int x, int y, int width, int height, int group, int style);
void KR_CALL _fshowgadget(int gadget);
void KR_CALL _fhidegadget(int gadget);
void KR_CALL _fenablegadget(int gadget);
void KR_CALL _fdisablegadget(int gadget);
int KR_CALL _factivewindow(void);
void KR_CALL _factivatewindow(int window);
void KR_CALL _fupdatewindowmenu(int window);
int KR_CALL _fsetstatustext(int window, KRString* text);
void KR_CALL _fsetminwindowsize(int window, int width, int height);
void KR_CALL _fminimizewindow(int window);
void KR_CALL _fmaximizewindow(int window);
void KR_CALL _frestorewindow(int window);
int KR_CALL _fwindowminimized(int window);
int KR_CALL _fwindowmaximized(int window);
int KR_CALL _fwindowmenu(int window);
int KR_CALL _fcreatemenu(KRString* text, int id, int parent);
void KR_CALL _fsetmenutext(int menu, KRString* text);
void KR_CALL _fcheckmenu(int menu);
void KR_CALL _funcheckmenu(int menu);
void KR_CALL _fenablemenu(int menu);
void KR_CALL _fdisablemenu(int menu);
KRString* KR_CALL _fmenutext(int menu);
int KR_CALL _fmenuchecked(int menu);
int KR_CALL _fmenuenabled(int menu);
/* Controls */
int KR_CALL _fcreateslider(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreateprogbar(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatecombobox(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatelistbox(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatetreeview(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcreatetextarea(int x, int y, int width, int height, int group, int style);
void KR_CALL _fsetslidervalue(int slider, int value);
int KR_CALL _fslidervalue(int slider);
void KR_CALL _fsetsliderrange(int slider, int visible, int total);
void KR_CALL _fupdateprogbar(int progbar, float progress);
void KR_CALL _fcleargadgetitems(int gadget);
void KR_CALL _faddgadgetitem(int gadget, KRString* item, int select, int icon);
void KR_CALL _finsertgadgetitem(int gadget, int index, KRString* item, int icon);
void KR_CALL _fmodifygadgetitem(int gadget, int index, KRString* item, int icon);
void KR_CALL _fremovegadgetitem(int gadget, int index);
void KR_CALL _fselectgadgetitem(int gadget, int index);
KRString* KR_CALL _fgadgetitemtext(int gadget, int index);
int KR_CALL _fcountgadgetitems(int gadget);
int KR_CALL _fselectedgadgetitem(int gadget);
int KR_CALL _feventx(void);
int KR_CALL _feventy(void);
void KR_CALL _fsetpanelimage(int panel, KRString* file);
void KR_CALL _fsetpanelcolor(int panel, int red, int green, int blue);
int KR_CALL _ftreeviewroot(int tree);
int KR_CALL _fselectedtreeviewnode(int tree);
int KR_CALL _fcounttreeviewnodes(int node);
int KR_CALL _faddtreeviewnode(KRString* text, int parent, int icon);
int KR_CALL _finserttreeviewnode(int index, KRString* text, int parent, int icon);
void KR_CALL _fmodifytreeviewnode(int node, KRString* text, int icon);
void KR_CALL _fselecttreeviewnode(int node);
void KR_CALL _fexpandtreeviewnode(int node);
void KR_CALL _fcollapsetreeviewnode(int node);
void KR_CALL _ffreetreeviewnode(int node);
void KR_CALL _fsettextareatabs(int area, int tabs);
void KR_CALL _fsettextareafont(int area, int font);
void KR_CALL _fsettextareacolor(int area, int red, int green, int blue, int background);
int KR_CALL _ftextarealen(int area, int units);
int KR_CALL _ftextarealinelen(int area, int line);
int KR_CALL _ftextareachar(int area, int line);
int KR_CALL _ftextarealine(int area, int character);
int KR_CALL _ftextareacursor(int area, int units);
int KR_CALL _ftextareasellen(int area, int units);
void KR_CALL _faddtextareatext(int area, KRString* text);
void KR_CALL _fsettextareatext(int area, KRString* text, int pos, int len, int units);
void KR_CALL _fformattextareatext(int area, int red, int green, int blue, int flags, int pos, int len, int units);
KRString* KR_CALL _ftextareatext(int area, int pos, int len, int units);
void KR_CALL _flocktextarea(int area);
void KR_CALL _funlocktextarea(int area);
int KR_CALL _fcreatetoolbar(KRString* icons, int x, int y, int width, int height, int group, int style);
int KR_CALL _floadiconstrip(KRString* file);
void KR_CALL _ffreeiconstrip(int strip);
void KR_CALL _fsetgadgeticonstrip(int gadget, int strip);
void KR_CALL _fenabletoolbaritem(int toolbar, int index);
void KR_CALL _fdisabletoolbaritem(int toolbar, int index);
void KR_CALL _fsettoolbartips(int toolbar, KRString* tips);
int KR_CALL _fcreatehtmlview(int x, int y, int width, int height, int group, int style);
void KR_CALL _fhtmlviewgo(int view, KRString* url);
void KR_CALL _fhtmlviewrun(int view, KRString* script);
void KR_CALL _fhtmlviewback(int view);
void KR_CALL _fhtmlviewforward(int view);
int KR_CALL _fhtmlviewstatus(int view);
KRString* KR_CALL _fhtmlviewcurrenturl(int view);
KRString* KR_CALL _fhtmlvieweventurl(int view);

#define T(text) __krStrFromCStr(text)
/* A command's string result, pushed as compiled code pushes it. */
#define R(result) __krStrTmp(result)

/* Print helpers: each line is one result, so the tests read stdout. The
 * string given to printText is a temporary; it is popped with the others. */
static inline void printText(const char* label, KRString* s) {
    _fprint(__krStrConcat(T(label), s));
    __krStrTmpFree(3);
}

static inline void printInt(const char* label, int n) {
    printText(label, __krStrFromInt(n));
}

static inline void printFloat(const char* label, float f) {
    printText(label, __krStrFromFloat(f));
}

/* The n-th argument of the command line (0-based, split at blanks). */
static inline KRString* argument(int n) {
    KRString* line = R(_fcommandline());
    int start = 1, len = _flen(line);
    for (int i = 0; i <= n; ++i) {
        while (start <= len && _fasc(R(_fmid(line, start, 1))) == ' ') ++start;
        int end = start;
        while (end <= len && _fasc(R(_fmid(line, end, 1))) != ' ') ++end;
        if (i == n) return R(_fmid(line, start, end - start));
        start = end;
    }
    return T("");
}

#endif
