/*
 * Ignores the paused value, so pausing has no effect on playables here.
 */
#include "Runtime/PlayerLoop/StandIns/PlayerServices.h"

void DirectorSetPaused(bool) {}
