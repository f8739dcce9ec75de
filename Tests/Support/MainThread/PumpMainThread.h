#pragma once

#include <functional>

// Runs the main-thread callbacks until the condition holds; false when it
// still does not after five seconds.
bool PumpMainThreadUntil(const std::function<bool()>& condition);
