/*
 * Registers one test module with the process-wide callback lists and checks that start-up calls
 * its registration function a single time, however often it is run. Each hook adds a word to a
 * shared string, which shows what ran and in which order.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Scripting/ModuleCallbackLists.h"

namespace
{
int s_Registrations = 0;
std::string s_Calls;

void Initialize() { s_Calls += "initialize "; }
void Nothing() {}
void Cleanup() { s_Calls += "cleanup "; }

void RegisterTestModuleHooks(ModuleCallbackLists& lists)
{
    ++s_Registrations;
    lists.unused.Register(&Nothing);
    lists.initialize.Register(&Initialize);
    lists.cleanup.Register(&Cleanup);
}

// Stands for the last module of the list.
const ModuleHookRegistration s_TestModule(EngineModule::ImageConversion, &RegisterTestModuleHooks);

TEST(ModuleCallbackLists, StartUpRegistersTheModuleHooksOnceAndEachListRunsItsOwn)
{
    ModuleCallbackLists& lists = GetModuleCallbackLists();
    EXPECT_EQ(&lists, &GetModuleCallbackLists());
    lists.RunStartupOnce();
    lists.RunStartupOnce();
    EXPECT_EQ(s_Registrations, 1);
    EXPECT_EQ(lists.done, 1);
    EXPECT_EQ(lists.initialize.GetCount(), 1u);
    EXPECT_EQ(lists.unused.GetCount(), 1u);
    EXPECT_EQ(lists.cleanup.GetCount(), 1u);

    // Cleared so that the string holds just the two runs below; the empty hook would leave no
    // trace in it.
    s_Calls.clear();
    RunModuleInitializeCallbacks();
    RunModuleCleanupCallbacks();
    EXPECT_EQ(s_Calls, "initialize cleanup ");
    EXPECT_EQ(s_Registrations, 1);
}
}
