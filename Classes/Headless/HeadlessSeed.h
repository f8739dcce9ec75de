#pragma once
#include "Classes/Headless/HeadlessOptions.h"

// --seed N: the engine's random generator (the one scripts draw from) and
// the particle systems' seed generator start from N, so two runs with the
// same data, input, frame step and seed draw the same numbers; without it
// the wall clock seeds both. Before the engine starts. Main thread.
void ApplyHeadlessSeed(const HeadlessOptions& options);
