/* Streams, files and folders, banks, TCP and UDP: the commands by link name,
 * and a few helpers for test programs that report what they saw. */
#ifndef KORVO_IO_H
#define KORVO_IO_H

#include "korvo.h"

/* Streams */
int KR_CALL _feof(int stream);
int KR_CALL _freadavail(int stream);
int KR_CALL _freadbyte(int stream);
int KR_CALL _freadshort(int stream);
int KR_CALL _freadint(int stream);
float KR_CALL _freadfloat(int stream);
krStr* KR_CALL _freadstring(int stream);
krStr* KR_CALL _freadline(int stream);
void KR_CALL _fwritebyte(int stream, int v);
void KR_CALL _fwriteshort(int stream, int v);
void KR_CALL _fwriteint(int stream, int v);
void KR_CALL _fwritefloat(int stream, float v);
void KR_CALL _fwritestring(int stream, krStr* s);
void KR_CALL _fwriteline(int stream, krStr* s);
void KR_CALL _fcopystream(int src, int dest, int bufferSize);

/* Files and folders */
int KR_CALL _fopenfile(krStr* name);
int KR_CALL _freadfile(krStr* name);
int KR_CALL _fwritefile(krStr* name);
void KR_CALL _fclosefile(int file);
int KR_CALL _ffilepos(int file);
int KR_CALL _fseekfile(int file, int pos);
int KR_CALL _freaddir(krStr* name);
void KR_CALL _fclosedir(int dir);
krStr* KR_CALL _fnextfile(int dir);
krStr* KR_CALL _fcurrentdir(void);
void KR_CALL _fchangedir(krStr* name);
void KR_CALL _fcreatedir(krStr* name);
void KR_CALL _fdeletedir(krStr* name);
int KR_CALL _ffilesize(krStr* name);
int KR_CALL _ffiletype(krStr* name);
void KR_CALL _fcopyfile(krStr* from, krStr* to);
void KR_CALL _fdeletefile(krStr* name);

/* Banks */
int KR_CALL _fcreatebank(int size);
void KR_CALL _ffreebank(int bank);
int KR_CALL _fbanksize(int bank);
void KR_CALL _fresizebank(int bank, int size);
void KR_CALL _fcopybank(int src, int srcOffset, int dest, int destOffset, int count);
int KR_CALL _fpeekbyte(int bank, int offset);
int KR_CALL _fpeekshort(int bank, int offset);
int KR_CALL _fpeekint(int bank, int offset);
float KR_CALL _fpeekfloat(int bank, int offset);
void KR_CALL _fpokebyte(int bank, int offset, int v);
void KR_CALL _fpokeshort(int bank, int offset, int v);
void KR_CALL _fpokeint(int bank, int offset, int v);
void KR_CALL _fpokefloat(int bank, int offset, float v);
int KR_CALL _freadbytes(int bank, int file, int offset, int count);
int KR_CALL _fwritebytes(int bank, int file, int offset, int count);
int KR_CALL _fcalldll(krStr* dll, krStr* func, int inBank, int outBank);

/* TCP and UDP */
krStr* KR_CALL _fdottedip(int ip);
int KR_CALL _fcounthostips(krStr* host);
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
int KR_CALL _fopentcpstream(krStr* server, int port, int localPort);
void KR_CALL _fclosetcpstream(int stream);
int KR_CALL _fcreatetcpserver(int port);
void KR_CALL _fclosetcpserver(int server);
int KR_CALL _faccepttcpstream(int server);
int KR_CALL _ftcpstreamip(int stream);
int KR_CALL _ftcpstreamport(int stream);
void KR_CALL _ftcptimeouts(int readMillis, int acceptMillis);

/* A report that test programs fill and write to a file, one line per item,
 * because a runtime error message holds only a short text. */
static int io_report;

static void io_report_open(void) {
    io_report = _fwritefile(S("report.txt"));
}

static void io_say(const char* label, int value) {
    _fwriteline(io_report, __krStrConcat(__krStrConcat(S(label), S("=")), __krStrFromInt(value)));
}

static void io_say_text(const char* label, krStr* text) {
    _fwriteline(io_report, __krStrConcat(__krStrConcat(S(label), S("=")), text));
}

static void io_report_close(void) {
    _fclosefile(io_report);
}

/* An integer from the first line of a file the test wrote (a port, a case). */
static int io_param(const char* file) {
    int f = _freadfile(S(file));
    int v = __krStrToInt(_freadline(f));
    _fclosefile(f);
    return v;
}

#endif
