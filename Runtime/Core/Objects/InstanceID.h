#pragma once
#include <cstdint>

// Identity of a live object; 0 for none. Objects made at run time take
// negative even IDs from -12 downwards, objects read from files positive IDs
// handed out by the persistent manager.
using InstanceID = int32_t;
constexpr InstanceID kInstanceIDNone = 0;

// The next runtime ID: an atomic subtraction of 2 from a process-wide 64-bit
// counter that starts at -10. Scenes and other runtime records draw from the
// same counter. Any thread.
InstanceID AllocateRuntimeInstanceID();
