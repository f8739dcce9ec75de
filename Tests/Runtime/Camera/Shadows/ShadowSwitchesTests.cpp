#include <gtest/gtest.h>

#include "Runtime/Camera/Shadows/ShadowSwitches.h"

TEST(ShadowSwitches, Placeholder) { SUCCEED(); }
