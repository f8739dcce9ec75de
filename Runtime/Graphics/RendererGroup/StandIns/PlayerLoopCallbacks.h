#pragma once
// Stand-in: the player loop's process-wide table of per-frame slots, until
// the player loop exists. A module fills its slot by storing a function and
// clears it by storing null; nothing here calls them.
using PlayerLoopFunction = void (*)();

// Slots 0-113 are frame slots, 114-125 hooks of core steps.
constexpr int kPlayerLoopCallbackCount = 126;

// The table, all null at process start. Main thread.
PlayerLoopFunction* GetPlayerLoopCallbacks();
