/*
 * Checks global shader state at three points: as the static initialisers leave it, after start-up
 * and after clean-up. A global test environment copies the untouched values into a snapshot before
 * it starts the property names, and the first test reads only that copy. The other tests work on
 * the live globals, and those that create the graphics caps record or fill the pending lists empty
 * them again through their own clean-up call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
struct Snapshot
{
    int32_t stereoIds[8];
    bool capsExisted;
};
Snapshot s_BeforeStartUp;

// Runs parallel to kStereoTexts, entry by entry. The order counts too: one test expects each id to
// be exactly one above the id before it.
FastPropertyName* const kStereoNames[8] = {&gStereoGlobalsName,    &gStereoGlobalsLeftRightName, &gStereoEyeIndexName,
                                           &gEyeIndexLeftName,     &gEyeIndexRightName,          &gStereoEyeIndicesName,
                                           &gStereoEyeIndicesLeftRightName, &gDrawCallInfoName};
const char* const kStereoTexts[8] = {"KestuStereoGlobals",   "KestuStereoGlobals_LeftRight", "KestuStereoEyeIndex",
                                     "KestuEyeIndex_Left",   "KestuEyeIndex_Right",          "KestuStereoEyeIndices",
                                     "KestuStereoEyeIndices_LeftRight", "KestuDrawCallInfo"};

// Looks at the globals as the static initialisers left them, then starts
// the property names only.
class StaticsEnvironment : public EngineMemoryEnvironment
{
public:
    void SetUp() override
    {
        EngineMemoryEnvironment::SetUp();
        // Copied before InitializePropertyNames, which replaces the -1 in each index. Read any
        // later, the waiting state could not be seen.
        for (int i = 0; i < 8; ++i)
            s_BeforeStartUp.stereoIds[i] = kStereoNames[i]->index;
        s_BeforeStartUp.capsExisted = gGraphicsCaps.Get() != nullptr;
        InitializePropertyNames();
    }
    void TearDown() override { CleanupPropertyNames(); }
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here frees it. The
// variable exists to make the registration run during static initialisation, ahead of the tests.
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new StaticsEnvironment);
}

TEST(ShaderUnitStatics, BeforeStartUpTheStereoIdsWaitAndThereIsNoGraphicsCapsRecord)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s_BeforeStartUp.stereoIds[i], -1) << kStereoTexts[i];
    EXPECT_FALSE(s_BeforeStartUp.capsExisted);
}

TEST(ShaderUnitStatics, TheStereoNamesGetConsecutiveIdsInTheirOrderAtStartUp)
{
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(kStereoNames[i]->GetName(), kStereoTexts[i]);
        if (i > 0)
        {
            EXPECT_EQ(kStereoNames[i]->index, kStereoNames[i - 1]->index + 1) << kStereoTexts[i];
        }
    }
    EXPECT_GT(gStereoGlobalsName.index, 0);
}

TEST(ShaderUnitStatics, TheGraphicsCapsRecordIsCreatedOnceAndClearedByCleanUp)
{
    const GraphicsCapsInstance& record = gGraphicsCaps;
    EXPECT_STREQ(record.className, "GraphicsCaps");
    EXPECT_STREQ(record.variableName, "gGraphicsCaps");
    EXPECT_EQ(record.className[31], '\0');
    EXPECT_EQ(record.alignment, 16u);
    EXPECT_EQ(record.label, kMemGfxDevice);

    InitializeGraphicsCapsInstance();
    GraphicsCaps* created = gGraphicsCaps.Get();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(created) % 16, 0u);
    // A second call must keep the existing record, so the pointer is compared with the first one.
    InitializeGraphicsCapsInstance();
    EXPECT_EQ(gGraphicsCaps.Get(), created);
    EXPECT_EQ(&GetGraphicsCaps(), created);

    CleanupGraphicsCapsInstance();
    EXPECT_EQ(gGraphicsCaps.Get(), nullptr);
    CleanupGraphicsCapsInstance(); // nothing left to free
    EXPECT_EQ(gGraphicsCaps.Get(), nullptr);
}

TEST(ShaderUnitStatics, ThePendingListsAreEmptyAfterCleanUp)
{
    EXPECT_TRUE(GetShadersPendingErrorShader().empty());
    GetShadersPendingErrorShader().push_back(12);
    GetShadersPendingRecheck().push_back(34);
    EXPECT_EQ(GetShadersPendingErrorShader().get_memory_label(), kMemShader);
    CleanupPendingShaderLists();
    EXPECT_TRUE(GetShadersPendingErrorShader().empty());
    EXPECT_TRUE(GetShadersPendingRecheck().empty());
    // A capacity of zero shows that the storage was given back, not just the size reset.
    EXPECT_EQ(GetShadersPendingRecheck().capacity(), 0u);
}
