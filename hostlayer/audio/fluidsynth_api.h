#pragma once
// The FluidSynth functions that the MIDI songs call (libfluidsynth.so.3, the
// library's stable interface), declared here: Debian's development package
// of the i386 library cannot be installed beside the rest of the build's.
#include <cstddef>

extern "C" {

struct FluidSettings;
struct FluidSynth;
struct FluidPlayer;

enum { kFluidOk = 0, kFluidPlayerPlaying = 1, kFluidLogLevels = 5 };

using FluidLogFunction = void (*)(int level, const char* message, void* data);
FluidLogFunction fluid_set_log_function(int level, FluidLogFunction function, void* data);

FluidSettings* new_fluid_settings();
void delete_fluid_settings(FluidSettings* settings);
int fluid_settings_setnum(FluidSettings* settings, const char* name, double value);
int fluid_settings_setint(FluidSettings* settings, const char* name, int value);
int fluid_settings_setstr(FluidSettings* settings, const char* name, const char* value);

FluidSynth* new_fluid_synth(FluidSettings* settings);
void delete_fluid_synth(FluidSynth* synth);
int fluid_synth_sfload(FluidSynth* synth, const char* path, int resetPresets);
int fluid_synth_system_reset(FluidSynth* synth);
int fluid_synth_write_s16(FluidSynth* synth, int frames, void* left, int leftOffset, int leftStep, void* right,
                          int rightOffset, int rightStep);

FluidPlayer* new_fluid_player(FluidSynth* synth);
void delete_fluid_player(FluidPlayer* player);
int fluid_player_add_mem(FluidPlayer* player, const void* bytes, size_t size);
int fluid_player_play(FluidPlayer* player);
int fluid_player_get_status(FluidPlayer* player);
int fluid_player_get_current_tick(FluidPlayer* player);
int fluid_player_get_total_ticks(FluidPlayer* player);
}
