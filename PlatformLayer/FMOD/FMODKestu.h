#pragma once
// What this kit offers beyond the calls the audio code makes: the supplied
// clock of the outputs that do not run in real time, the WAV writer's target,
// a call trace and fault injection for tests, and a test entry that mixes on
// demand.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"

namespace FMOD
{
// ---------------------------------------------------------------- clock
// The no-sound and WAV outputs mix only what the supplied clock allows: the
// player adds each frame's time here (headless: 1/60 s), and the next update
// mixes every whole block now due. Updates in between (a flush of disposed
// sounds, for one) mix nothing more, so the mix follows the frames alone.
FMOD_RESULT Kestu_AdvanceClock(System* system, double seconds);
// Mixes exactly this many blocks now (and delivers nothing to the main
// thread; the next update does). Non-real-time outputs only.
FMOD_RESULT Kestu_MixBlocks(System* system, unsigned int blocks);

// ---------------------------------------------------------------- WAV writer
// Where the WAV output writes: a file path (written as 32-bit float WAV and
// completed at close), or memory when path is null. Before init.
FMOD_RESULT Kestu_SetWavTarget(System* system, const char* path);
// The interleaved float frames the memory target holds (valid until the next
// mix or close), with the output channel count.
FMOD_RESULT Kestu_GetWavMemory(System* system, const float** samples, unsigned int* frames, int* channels);

// ---------------------------------------------------------------- driver record
// The kExtraDriverDataSize bytes the last init was given; FMOD_ERR_UNSUPPORTED
// when it was given none.
FMOD_RESULT Kestu_GetExtraDriverData(System* system, uint8_t* record);

// ---------------------------------------------------------------- trace
// While on, every kit call (from any object of any system) appends one line:
// "Class::name(arguments)", e.g. "Channel::setPan(0.5)". Clearing keeps it on.
void Kestu_SetTraceEnabled(bool enabled);
void Kestu_ClearTrace();
int Kestu_GetTraceCount();
// The line, or null past the end; valid until the trace changes.
const char* Kestu_GetTraceEntry(int index);

// ---------------------------------------------------------------- faults
// The nth call (1 = the next) of a call named "Class::name" answers code
// without doing anything, and so do the following repeat-1 calls (repeat -1:
// every call from then on). Faults are counted over all systems.
void Kestu_InjectFault(const char* callName, FMOD_RESULT code, int nth = 1, int repeat = 1);
void Kestu_ClearFaults();
} // namespace FMOD
