// The system with its real worker: the main thread's step, integration of
// results in batches of 40, the fence at the end of a burst, results of
// destroyed materials, and the normal-map unpacking of image requests.
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

#include <limits>

#include "Runtime/Time/TimeManager.h"

namespace substance_system_tests
{
class SubstanceSystemTest : public ProceduralTest
{
};

// An idle step must not close a burst that never began. A fence posted here would show up in the
// queue, in the pending count or in the device log, so all of them are looked at.
TEST_F(SubstanceSystemTest, UpdateWithNothingQueuedPostsNothing)
{
    ASSERT_FALSE(system->IsProcessing());
    system->Update(false);
    EXPECT_EQ(system->GetIncomingQueue().size(), 0u);
    EXPECT_EQ(system->GetInFlightCount(), 0);
    EXPECT_EQ(system->GetPendingFences(), 0);
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_TRUE(device.LogOf({"InsertCPUFence", "UploadTexture2D"}).empty());
}

// One result more than a batch holds. The first Update must stop at 40 uploads and leave one
// result waiting, and the second must take that one and, with nothing left, post a single fence.
TEST_F(SubstanceSystemTest, FortyOneMaterialsIntegrateAsFortyThenOneThenOneFence)
{
    std::vector<ProceduralMaterial*> materials;
    std::vector<ProceduralTexture*> textures;
    for (int i = 0; i < 41; ++i)
    {
        materials.push_back(MakeMaterial());
        textures.push_back(MakeOutputTexture(materials.back()));
        // Set by hand because the results below are handed straight to the system and no
        // generation was asked for. Integrating a result is expected to bring the count back to 0.
        materials.back()->m_PendingGenerations = 1;
    }
    // Posted in reverse, so that the map's order is what picks the first 40.
    for (int i = 40; i >= 0; --i)
        system->AddResultForTests(materials[static_cast<size_t>(i)]->GetInstanceID(), SubstanceResult{textures[static_cast<size_t>(i)]->GetInstanceID(), MakeImage(2, 2, 7)});
    // Starts at the lowest value the type holds, so that the first material replaces it even if
    // instance IDs are negative.
    InstanceID largest = std::numeric_limits<InstanceID>::min();
    for (ProceduralMaterial* material : materials)
        largest = std::max(largest, material->GetInstanceID());
    device.ClearLog();

    system->Update(false);
    EXPECT_EQ(device.LogOf({"UploadTexture2D"}).size(), 40u);
    ASSERT_EQ(system->GetResults().size(), 1u);
    EXPECT_EQ(system->GetResults().begin()->first, largest) << "the smallest instance IDs go first";
    EXPECT_EQ(system->GetPendingResults(), 1);
    // A result is still waiting, so the burst is not over and no fence may be inserted yet.
    EXPECT_TRUE(device.LogOf({"InsertCPUFence"}).empty());

    system->Update(false);
    // The log was not cleared in between, so this is a running total: 40 from the first step and 1
    // from the second.
    EXPECT_EQ(device.LogOf({"UploadTexture2D"}).size(), 41u);
    EXPECT_EQ(system->GetPendingResults(), 0);
    EXPECT_EQ(device.LogOf({"InsertCPUFence"}).size(), 1u);
    // Counted by command type, so that a command of another kind in the queue would not pass for a
    // fence.
    size_t fences = 0;
    for (size_t i = 0; i < system->GetIncomingQueue().size(); ++i)
        fences += system->GetIncomingQueue()[i].type == kSubstanceCommandWaitFence ? 1 : 0;
    EXPECT_EQ(fences, 1u);
    EXPECT_EQ(system->GetPendingFences(), 1);
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(material->m_PendingGenerations, 0);
    for (ProceduralTexture* texture : textures)
    {
        EXPECT_EQ(texture->GetOutputDesc().uploadState, kSubstanceUploadGenerated);
        EXPECT_EQ(texture->GetDataWidth(), 2);
    }

    // Waiting uses up the fence posted above, which is why the device sees exactly one wait and
    // processing ends.
    system->WaitForCompletion(nullptr);
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(device.LogOf({"WaitOnCPUFence"}).size(), 1u);
}

// Images belong to the system once they are added, so it must free them even when the material
// they were made for can no longer be found.
TEST_F(SubstanceSystemTest, ResultsOfADestroyedMaterialAreFreedAndProcessingEnds)
{
    ProceduralMaterial* material = MakeMaterial();
    ProceduralTexture* texture = MakeOutputTexture(material);
    const InstanceID id = material->GetInstanceID();
    // Taken after the material and texture exist, so that the difference below is the two images
    // alone.
    const uint64_t before = GetLiveAllocationCount(kMemSubstance);
    system->AddResultForTests(id, SubstanceResult{texture->GetInstanceID(), MakeImage(4, 4, 1)});
    system->AddResultForTests(id, SubstanceResult{texture->GetInstanceID(), MakeImage(4, 4, 2)});
    EXPECT_EQ(GetLiveAllocationCount(kMemSubstance), before + 2);
    // Destroyed between adding and integrating, so that Update meets an instance ID with no
    // material behind it. The waiting results still count as processing.
    DestroyMaterial(material);
    device.ClearLog();
    EXPECT_TRUE(system->IsProcessing());

    system->Update(false);
    EXPECT_EQ(GetLiveAllocationCount(kMemSubstance), before);
    EXPECT_EQ(system->GetPendingResults(), 0);
    EXPECT_TRUE(device.LogOf({"UploadTexture2D"}).empty());
    system->WaitForCompletion(nullptr);
    EXPECT_FALSE(system->IsProcessing());
}

TEST_F(SubstanceSystemTest, TwoResultsForOneTextureUploadInOrderAndBothAreFreed)
{
    ProceduralMaterial* material = MakeMaterial();
    ProceduralTexture* texture = MakeOutputTexture(material);
    const uint64_t before = GetLiveAllocationCount(kMemSubstance);
    system->AddResultForTests(material->GetInstanceID(), SubstanceResult{texture->GetInstanceID(), MakeImage(2, 2, 1)});
    system->AddResultForTests(material->GetInstanceID(), SubstanceResult{texture->GetInstanceID(), MakeImage(4, 4, 2)});
    system->Update(false);
    // Also guards the index below, which would wrap around on an empty list.
    ASSERT_EQ(device.uploads.size() >= 2, true);
    // The sizes tell the two results apart: 2x2 was added first and 4x4 second, so a last upload
    // of width 4 shows that the order was kept.
    EXPECT_EQ(device.uploads[device.uploads.size() - 1].width, 4) << "the later one last";
    EXPECT_EQ(texture->GetDataWidth(), 4);
    EXPECT_EQ(GetLiveAllocationCount(kMemSubstance), before);
}

// A byte stands for a value from -1 to 1, and blue is rebuilt from z squared = 1 - x*x - y*y. For
// the first pixel that is 1 - 1 - 1 = -1, which has no root, so blue becomes 0. For the second,
// 128 gives about 0.004 for x and y, z is almost 1 and blue lands at 254 or 255. The 9s are filler
// that must not survive.
TEST(SubstanceNormalUnpacking, PixelsOutsideTheUnitCircleGetBlueZero)
{
    // r, g, b, a: alpha and green carry x and y.
    uint8_t pixels[] = {
        9, 255, 9, 255,   // x = y = 1: outside the circle
        9, 128, 9, 128,   // near the centre: z close to 1
        9, 0, 9, 255,     // x = 1, y = -1: outside
    };
    UnpackAlphaGreenNormals(pixels, 3);
    EXPECT_EQ(pixels[0], 255); // red = alpha
    EXPECT_EQ(pixels[1], 255); // green kept
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(pixels[4], 128);
    EXPECT_GE(pixels[6], 254);
    EXPECT_EQ(pixels[7], 255);
    EXPECT_EQ(pixels[10], 0);
}
} // namespace substance_system_tests

namespace substance_system_tests
{
// Leaves both kinds of work behind, a command in the incoming queue and a result holding an image,
// and destroys the system without an Update that could have consumed either.
TEST_F(SubstanceSystemTest, ShuttingDownWithWorkQueuedFreesIt)
{
    ProceduralMaterial* material = MakeMaterial();
    MakeOutputTexture(material);
    material->GetData().outputs.resize(1);
    SubstanceArchiveData* archive = CreateSubstanceArchiveData();
    material->GetData().SetArchiveData(archive);
    // Gives up the reference that came with creation, so from here the material's data is what
    // keeps the archive.
    archive->Release();
    material->RebuildTextures();
    ASSERT_EQ(system->GetIncomingQueue().size(), 1u);
    // Texture ID 0 is enough, since this result is never integrated, only thrown away.
    system->AddResultForTests(material->GetInstanceID(), SubstanceResult{0, MakeImage(2, 2, 0)});
    DestroySubstanceSystem();
    // The fixture checks that nothing of the procedural-texture label is left.
    system = CreateSubstanceSystem();
    // Lets go of the archive before the fixture looks for leftovers.
    material->GetData().SetArchiveData(nullptr);
}
} // namespace substance_system_tests

namespace substance_system_tests
{
TEST_F(SubstanceSystemTest, UpdateStepsAnimatedMaterialsAndDropsDestroyedOnes)
{
    ProceduralMaterial* animated = MakeMaterial();
    ProceduralMaterial* gone = MakeMaterial();
    for (ProceduralMaterial* material : {animated, gone})
    {
        SubstanceInput time;
        time.name = "$time";
        time.valueType = kSubstanceInputFloat;
        time.value[0] = 5.0f;
        material->GetData().inputs.push_back(time);
        // With the last step at 5 and the clock below that, the elapsed time is negative and can't
        // reach an interval of 100. The step is due only because time went back.
        material->m_AnimationInterval = 100;
        material->m_LastAnimationTime = 5.0f;
        // Awakening is what enters the materials in the animated list, in the order they awake.
        material->AwakeAfterLoad(0);
    }
    EXPECT_EQ(system->GetAnimatedMaterials(), (std::vector<InstanceID>{animated->GetInstanceID(), gone->GetInstanceID()}));
    DestroyMaterial(gone);
    const float now = GetTimeManagerPtr() != nullptr ? static_cast<float>(GetTimeManager().GetCurTime()) : 0.0f;
    ASSERT_LT(now, 5.0f) << "the clock reads before the last step: time went back";
    system->Update(false);
    EXPECT_EQ(system->GetAnimatedMaterials(), (std::vector<InstanceID>{animated->GetInstanceID()}));
    EXPECT_FLOAT_EQ(animated->GetData().inputs[0].value[0], now);
    EXPECT_EQ(animated->m_PendingGenerations, 1) << "a rebuild was asked for";
    // A blocking update does not step the clock.
    animated->m_LastAnimationTime = 5.0f;
    system->Update(true);
    EXPECT_FLOAT_EQ(animated->m_LastAnimationTime, 5.0f);
}
} // namespace substance_system_tests
