// The zlib functions that compressed .x files need. Bound on first use
// (hostlayer/base/lazy_import.h); the build gives the library's soname.
#include "hostlayer/base/lazy_import.h"

KORVO_LAZY_LIBRARY(z, KORVO_SONAME_z)
KORVO_LAZY_IMPORT(z, inflateInit2_)
KORVO_LAZY_IMPORT(z, inflate)
KORVO_LAZY_IMPORT(z, inflateEnd)
KORVO_LAZY_IMPORT(z, inflateReset)
KORVO_LAZY_IMPORT(z, inflateSetDictionary)
