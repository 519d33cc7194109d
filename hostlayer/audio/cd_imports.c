// The libcdio functions that the CD track reader calls. Bound on first use
// (hostlayer/base/lazy_import.h), so a program that never plays a CD never
// loads libcdio; the build gives the library's soname.
#include "hostlayer/base/lazy_import.h"

KORVO_LAZY_LIBRARY(cdio, KORVO_SONAME_cdio)
KORVO_LAZY_IMPORT(cdio, cdio_destroy)
KORVO_LAZY_IMPORT(cdio, cdio_get_first_track_num)
KORVO_LAZY_IMPORT(cdio, cdio_get_last_track_num)
KORVO_LAZY_IMPORT(cdio, cdio_get_track_format)
KORVO_LAZY_IMPORT(cdio, cdio_get_track_last_lsn)
KORVO_LAZY_IMPORT(cdio, cdio_get_track_lsn)
KORVO_LAZY_IMPORT(cdio, cdio_log_set_handler)
KORVO_LAZY_IMPORT(cdio, cdio_open)
KORVO_LAZY_IMPORT(cdio, cdio_read_audio_sectors)
