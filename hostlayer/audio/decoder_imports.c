// The libsndfile, libopenmpt and WildMIDI functions that the sound decoders call.
// Bound on first use (hostlayer/base/lazy_import.h); the build gives each
// library's soname.
#include "hostlayer/base/lazy_import.h"

// Each group opens with its library and then lists the functions bound from it, and the first
// argument of an import repeats that library's name so the two stay tied together. A decoder that
// starts to call another function of one of these libraries needs its own line here, placed under
// the library it comes from and spelled exactly like the C function.
KORVO_LAZY_LIBRARY(WildMidi, KORVO_SONAME_WildMidi)
KORVO_LAZY_IMPORT(WildMidi, WildMidi_Close)
KORVO_LAZY_IMPORT(WildMidi, WildMidi_GetOutput)
KORVO_LAZY_IMPORT(WildMidi, WildMidi_Init)
KORVO_LAZY_IMPORT(WildMidi, WildMidi_OpenBuffer)

KORVO_LAZY_LIBRARY(openmpt, KORVO_SONAME_openmpt)
KORVO_LAZY_IMPORT(openmpt, openmpt_error_func_ignore)
KORVO_LAZY_IMPORT(openmpt, openmpt_free_string)
KORVO_LAZY_IMPORT(openmpt, openmpt_log_func_silent)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_create_from_memory2)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_destroy)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_get_duration_seconds)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_get_metadata)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_read_interleaved_stereo)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_set_position_seconds)
KORVO_LAZY_IMPORT(openmpt, openmpt_module_set_repeat_count)

KORVO_LAZY_LIBRARY(sndfile, KORVO_SONAME_sndfile)
KORVO_LAZY_IMPORT(sndfile, sf_close)
KORVO_LAZY_IMPORT(sndfile, sf_error)
KORVO_LAZY_IMPORT(sndfile, sf_open_fd)
KORVO_LAZY_IMPORT(sndfile, sf_readf_short)
KORVO_LAZY_IMPORT(sndfile, sf_seek)
