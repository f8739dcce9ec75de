#include "Tests/Support/EngineMemory.h"

namespace
{
::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new EngineMemoryEnvironment);
}
