#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// The engine image loaded with the engine's internal calls registered, and
// the common and core-module class tables built from it, once per binary.
class EngineCallbackTest : public ::testing::Test
{
public:
    // What the test handlers saw, in order.
    static std::vector<std::string>& Seen();

protected:
    static void SetUpTestSuite();
    void SetUp() override { Seen().clear(); }

    static VurdelImage* EngineImage();
    // A class of the engine image by namespace and name ("Outer/Inner" for a nested one).
    static VurdelClass* EngineClass(const char* namespaze, const char* name);
};
