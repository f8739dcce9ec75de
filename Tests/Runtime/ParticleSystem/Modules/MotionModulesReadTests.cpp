#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_motion_read_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::ModulesHolder;
using particle_transfer_test::OneModule;

// Values out of range, as another writer may have stored them, are brought
// into range by every reader.
TEST(MotionModulesRead, StoredValuesOutOfRangeAreReadIntoRange)
{
    ModulesHolder stored;
    ParticleModuleSet& m = stored.modules;
    m.clampVelocity.dampen = 2.0f;
    m.clampVelocity.magnitude.Reset(kMinMaxCurveConstant, -5.0f);
    m.inheritVelocity.m_Mode = 7;
    m.inheritVelocity.m_Curve.Reset(kMinMaxCurveConstant, 250000.0f);
    ForEveryReader<ModulesHolder>(stored, [](const ModulesHolder& read, const char* how) {
        EXPECT_EQ(read.modules.clampVelocity.dampen, 1.0f) << how;
        EXPECT_EQ(read.modules.clampVelocity.magnitude.GetScalar(), 0.0f) << how;
        EXPECT_EQ(read.modules.inheritVelocity.m_Mode, 0) << how;
        EXPECT_EQ(read.modules.inheritVelocity.m_Curve.GetScalar(), 100000.0f) << how;
    });
}

// The velocity module as data written before it had a space of its own.
struct VelocityWithoutSpace
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    VelocityModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferModuleBase(module, transfer);
        transfer.Transfer(module.x, "x");
        transfer.Transfer(module.y, "y");
        transfer.Transfer(module.z, "z");
    }
};

TEST(MotionModulesRead, StoredDataWithoutTheSpaceKeepsTheCurrentOne)
{
    VelocityWithoutSpace stored;
    stored.module.enabled = true;
    stored.module.y.Reset(kMinMaxCurveConstant, 3.0f);
    for (const bool current : {true, false})
    {
        OneModule<VelocityModule> read;
        read.module.inWorldSpace = current;
        ReadUnderStoredLayout(stored, read);
        EXPECT_EQ(read.module.inWorldSpace, current);
        EXPECT_TRUE(read.module.enabled);
        EXPECT_EQ(read.module.y.GetScalar(), 3.0f) << "the fields present are read";
    }
}
} // namespace particle_motion_read_tests
