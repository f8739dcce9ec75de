/*
 * Answers both renderer queries with false and leaves the bounds arguments untouched.
 */
#include "Runtime/Physics/StandIns/RendererBounds.h"

bool GetRendererLocalBounds(const GameObject&, Vector3f&, Vector3f&) { return false; }
bool IsRendererPartOfStaticBatch(const GameObject&) { return false; }
