#pragma once
#include "Classes/Headless/HeadlessOptions.h"

// --seed N: the particle systems' seed generator starts from N, so two runs
// with the same data, input, frame step and seed draw the same seeds;
// without it the wall clock seeds it. Before the engine starts. Main thread.
void ApplyHeadlessSeed(const HeadlessOptions& options);
