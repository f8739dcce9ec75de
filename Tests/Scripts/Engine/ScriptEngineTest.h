/*
 * Gives suites a fixture that registers the engine's internal calls, and a helper that turns a
 * script string into UTF-8.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

// The engine's internal calls registered once for the suite.
class ScriptEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A function-local static, so suites sharing this fixture register once per process.
        static const bool registered = [] {
            RegisterInternalCallList();
            return true;
        }();
        (void)registered;
    }
};

inline std::string Text(VurdelString* string)
{
    return vurdel::ToUTF8(string);
}
