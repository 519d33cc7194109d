#pragma once
// Volumes and pans as programs give them (0..1, -1 left .. 1 right) in the
// kit's 0..255 scale: clamped, then truncated toward zero, so that 0.5 gives
// 127 and a centred pan 127. NaN gives 0.
namespace host::audio {

int volumeToKit(float volume);
int panToKit(float pan);

}  // namespace host::audio
