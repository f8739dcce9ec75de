#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"

namespace
{
// What the player starts before it reads files (the object model's start-up
// runs the runtime initialisation): the type-tree read's tables with the
// standard conversions. The frame tests make the job system on first use.
class ParticleTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterStandardTypeConverters(); }
    void TearDown() override { DestroyJobSystem(); }
};

const ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new ParticleTestEnvironment);
}
