#include "Tests/Support/EngineMemory.h"

namespace
{
const ::testing::Environment* const s_Memory = ::testing::AddGlobalTestEnvironment(new EngineMemoryEnvironment);
}
