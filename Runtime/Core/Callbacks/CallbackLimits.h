#pragma once

// Entries of one CallbackArray; the next registration is refused.
constexpr unsigned kMaxCallback = 65;
// Lists in the GlobalCallbacks record.
constexpr unsigned kGlobalCallbackListCount = 60;
// Entries of the runtime initialise-and-clean-up registry; the next one ends the process.
constexpr int kMaxRuntimeInitializeAndCleanup = 500;
