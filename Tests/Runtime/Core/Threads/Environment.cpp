#include "Tests/Support/EngineMemory.h"

namespace
{
::testing::Environment* const s_EngineMemory = ::testing::AddGlobalTestEnvironment(new EngineMemoryEnvironment);
}
