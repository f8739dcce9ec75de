#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
void OnLowMemory() {}

// Registers from a static initialiser of this translation unit, which may run
// before or after the callback record's own unit is initialised: the record is
// constant-initialised, so the registration must survive either way.
const bool s_Registered = GlobalCallbacks::Get().lowMemoryWarning.Register(&OnLowMemory);
const int32_t s_RegistryCountAtStaticInit = RuntimeInitializeAndCleanupRegistry::Get().GetCount() + 1;
RegisterRuntimeInitializeAndCleanup s_Registration(nullptr, nullptr, 0, nullptr);

TEST(StaticRegistration, RegistrationsFromStaticInitialisersAreKept)
{
    EXPECT_TRUE(s_Registered);
    EXPECT_TRUE(GlobalCallbacks::Get().lowMemoryWarning.IsRegistered(&OnLowMemory));
    EXPECT_GE(RuntimeInitializeAndCleanupRegistry::Get().GetCount(), s_RegistryCountAtStaticInit);
}
}
