#pragma once
#include "Classes/Headless/HeadlessOptions.h"

// Plays the platform's part without a window: launch, the first activation,
// one display-link tick per frame (as fast as the frames go), and
// termination after the frame count or on a quit request. Answers the
// process's exit status. Main thread.
int RunHeadlessApplication(const HeadlessOptions& options);
