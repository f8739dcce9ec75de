#pragma once

namespace gaitrix
{
// The animation module's start-up, run from its engine-initialisation hook
// before any asset is read: registers the field renames of older animation
// data and builds the human curve table. Name IDs need no table of their
// own: they are the engine's CRC-32. Main thread.
void AnimatorModuleStartup();
// Releases the human curve names (module clean-up).
void AnimatorModuleCleanup();
} // namespace gaitrix
