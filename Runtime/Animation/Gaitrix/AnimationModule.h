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

// The animation module's steps above the core, given once from its static
// initialiser: its start runs after the core's start-up, its stop before the
// core's clean-up, so the module keeps one hook per list.
struct AnimationModuleSteps
{
    void (*start)();
    void (*stop)();
};
void SetAnimationModuleSteps(const AnimationModuleSteps* steps);
} // namespace gaitrix
