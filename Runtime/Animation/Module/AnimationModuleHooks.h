#pragma once
// The animation module's start and stop, run by the animation core's module
// hooks: engine initialisation (before the class initialisers, which register
// bindings) and player clean-up. Main thread.

struct VurdelScriptCache;

// Registers the module interface, the script-class marker, the state machine
// behaviour callbacks' script cache slots, the playables' field evaluator and
// the skinned meshes' pose matrices.
void StartAnimationModule();
// Withdraws all five; GetIAnimation is null afterwards.
void StopAnimationModule();

// Flags a script class for the state machines: whether it is a state-machine
// behaviour and whether its instances are shared between animators.
void MarkAnimationScriptClass(VurdelScriptCache* cache);
