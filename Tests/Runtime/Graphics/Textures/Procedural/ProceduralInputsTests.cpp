// Setting input values on the main thread: enumerations, clamped and
// rounded values, changes in cache mode, baked constants and the $time step.
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

namespace procedural_inputs_tests
{
// Each test runs against one empty material and edits its record directly, so no archive, worker
// or stored file is involved unless the test sets one up.
class ProceduralInputsTest : public ProceduralTest
{
protected:
    // MakeMaterial needs the system that the base constructor has already created, and it also
    // puts the material on the list that the base destructor clears up.
    ProceduralInputsTest() : material(MakeMaterial()) {}

    // The returned reference points into the material's input list. A further AddInput can move
    // the elements and clear() ends them, so use a reference only until the next change to the
    // list.
    SubstanceInput& AddInput(const char* name, int32_t valueType, int32_t flags = 0, float minimum = 0, float maximum = 0)
    {
        SubstanceInput input;
        input.name = name;
        input.label = std::string("label of ") + name;
        input.valueType = valueType;
        input.flags = flags;
        input.minimum = minimum;
        input.maximum = maximum;
        material->GetData().inputs.push_back(input);
        return material->GetData().inputs.back();
    }
    // Components left out are passed as 0, and the texture argument is the none id, so this helper
    // suits numeric and enumeration inputs.
    void Set(SubstanceInput& input, float x, float y = 0, float z = 0, float w = 0)
    {
        const float values[4] = {x, y, z, w};
        material->SetInputValue(input, values, kInstanceIDNone);
    }

    ProceduralMaterial* material;
};

TEST_F(ProceduralInputsTest, ValuesAreFittedToTheInput)
{
    // The integer results fit adding 0.5 and cutting towards zero: 1.5 becomes 2.0 and gives 2,
    // 2.49 becomes 2.99 and gives 2, -0.7 becomes -0.2 and gives 0, where rounding down would give
    // -1. The enumeration is matched by the cut value instead: 2.7 finds entry 2, while rounding
    // would look for 3, which is not in the list.
    const struct
    {
        const char* what;
        int32_t kind;
        int32_t valueType;
        int32_t flags;
        float minimum, maximum;
        float in[3];
        float out[3];
    } cases[] = {
        {"enumeration entry 2 matched by 2.7 keeps 2.7", kSubstanceInputKindEnum, kSubstanceInputInt, 0, 0, 0, {2.7f, 0, 0}, {2.7f, 0, 0}},
        {"enumeration without an entry 3 takes the first", kSubstanceInputKindEnum, kSubstanceInputInt, 0, 0, 0, {3.0f, 0, 0}, {0, 0, 0}},
        {"clamped integer 0..10 set to -3.6", 0, kSubstanceInputInt, kSubstanceInputClamp, 0, 10, {-3.6f, 0, 0}, {0, 0, 0}},
        {"clamped integer 0..10 set to 12.2", 0, kSubstanceInputInt, kSubstanceInputClamp, 0, 10, {12.2f, 0, 0}, {10, 0, 0}},
        {"clamped float 0..1 set to 1.5", 0, kSubstanceInputFloat, kSubstanceInputClamp, 0, 1, {1.5f, 0, 0}, {1, 0, 0}},
        {"unclamped int3 rounds half up", 0, kSubstanceInputInt3, 0, 0, 0, {1.5f, 2.49f, -0.7f}, {2, 2, 0}},
        {"unclamped float3 stays", 0, kSubstanceInputFloat3, 0, 0, 0, {1.5f, 2.49f, -0.7f}, {1.5f, 2.49f, -0.7f}},
    };
    for (const auto& c : cases)
    {
        SubstanceInput& input = AddInput(c.what, c.valueType, c.flags, c.minimum, c.maximum);
        input.kind = c.kind;
        // The entries have to be there before Set, which looks the value up in them. Their gaps at
        // 1, 3 and 4 provide the case without a match.
        if (c.kind == kSubstanceInputKindEnum)
            input.enumValues = {{0, "zero"}, {2, "two"}, {5, "five"}};
        Set(input, c.in[0], c.in[1], c.in[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(input.value[i], c.out[i]) << c.what << ", component " << i;
        // Stored values start at 0: fitting to 0 is no change.
        const bool changed = c.out[0] != 0 || c.out[1] != 0 || c.out[2] != 0;
        // The flag is judged on the fitted value, not the one passed in: -3.6 clamped to 0 equals
        // the stored 0 and leaves the flag clear, while 12.2 clamped to 10 sets it.
        EXPECT_EQ((input.flags & kSubstanceInputValueChanged) != 0, changed) << c.what;
        // Emptying the list gives the next case a fresh input with a stored value of 0; the
        // reference above is dead from here on.
        material->GetData().inputs.clear();
    }
}

TEST_F(ProceduralInputsTest, EqualValuesAreNoChangeButTexturesAlwaysAre)
{
    SubstanceInput& value = AddInput("v", kSubstanceInputFloat2);
    Set(value, 0, 0);
    EXPECT_EQ(value.flags & kSubstanceInputValueChanged, 0);
    material->GetData().inputs.clear();
    SubstanceInput& texture = AddInput("t", kSubstanceInputImage);
    texture.kind = kSubstanceInputKindTexture;
    const float zero[4] = {0, 0, 0, 0};
    // The id 0 and four zeros carry nothing new, yet the flag must be set: a texture input is
    // marked on each assignment without a comparison.
    material->SetInputValue(texture, zero, 0);
    EXPECT_NE(texture.flags & kSubstanceInputValueChanged, 0);
}

TEST_F(ProceduralInputsTest, AChangeInCacheModeStopsTheCacheAndRegeneratesAll)
{
    material->GetData().loadingBehavior = kProceduralLoadingCache;
    // This input is never set. It takes index 0 so that the last check can show that setting its
    // neighbour marks it dirty as well.
    SubstanceInput& other = AddInput("other", kSubstanceInputFloat);
    SubstanceInput& input = AddInput("x", kSubstanceInputFloat);
    (void)other;
    // 0.25 differs from the stored 0; an equal value would count as no change and would not show
    // the effect on the cache.
    Set(input, 0.25f);
    const ProceduralMaterialData& data = material->GetData();
    EXPECT_TRUE(data.Has(kProceduralInputsChangedInCacheMode));
    EXPECT_TRUE(data.Has(kProceduralRegenerateAll));
    EXPECT_NE(data.inputs[0].flags & kSubstanceInputDirty, 0);
}

TEST_F(ProceduralInputsTest, SettingABakedConstantResetsThePackageEvenToTheSameValue)
{
    ProceduralMaterialData& data = material->GetData();
    SubstanceArchiveData* archive = CreateSubstanceArchiveData();
    data.SetArchiveData(archive);
    // The record holds a reference of its own after SetArchiveData, so the one from creation can
    // go and the pointer stays valid for the comparison below.
    archive->Release();
    // Nothing is linked in this test, so the flag is set by hand to give the reset something to
    // clear.
    data.Set(kProceduralConstantsLinked);
    SubstanceInput& seed = AddInput("$randomseed", kSubstanceInputInt);
    // The seed already holds 0. An ordinary input would ignore this, but a baked constant drops
    // the link all the same.
    Set(seed, 0);
    EXPECT_FALSE(data.Has(kProceduralConstantsLinked));
    EXPECT_TRUE(data.Has(kProceduralRegenerateAll));
    EXPECT_EQ(data.archiveData, archive) << "the archive stays for the next link";
    EXPECT_EQ(data.package, nullptr);
}

TEST_F(ProceduralInputsTest, FindInputTriesNamesThenLabels)
{
    AddInput("a", kSubstanceInputFloat);
    AddInput("b", kSubstanceInputFloat);
    // Addresses are taken after both inputs are in, as the second insertion may have moved the
    // first.
    EXPECT_EQ(material->FindInput("b"), &material->GetData().inputs[1]);
    EXPECT_EQ(material->FindInput("label of a"), &material->GetData().inputs[0]);
    EXPECT_EQ(material->FindInput("c"), nullptr);
}

TEST_F(ProceduralInputsTest, UpdateTimeFollowsTheInterval)
{
    AddInput("$time", kSubstanceInputFloat);
    // The interval counts thousandths while the times are in seconds: from 1.00, a step to 1.05 is
    // 50 and too short, a step to 1.11 is 110 and updates. Going back to 0.5 updates at once and
    // becomes the new base, so 0.55 is again only 50 later.
    material->m_AnimationInterval = 100;
    material->m_LastAnimationTime = 1.00f;
    const struct
    {
        float time;
        bool updates;
    } steps[] = {{1.00f, false}, {1.05f, false}, {1.11f, true}, {0.5f, true}, {0.55f, false}};
    for (const auto& step : steps)
    {
        const float before = material->GetData().inputs[0].value[0];
        material->UpdateTime(step.time);
        const float after = material->GetData().inputs[0].value[0];
        EXPECT_EQ(after != before, step.updates) << step.time;
        EXPECT_FLOAT_EQ(material->m_LastAnimationTime, step.updates ? step.time : material->m_LastAnimationTime);
        if (step.updates)
            EXPECT_FLOAT_EQ(after, step.time);
    }
    // Each update asked for a rebuild: one link request is queued once.
    EXPECT_EQ(material->m_PendingGenerations, 1);
    // Two of the steps update, at 1.11 and 0.5, but the second finds the first request still
    // waiting, so the queue must hold a single link.
    size_t links = 0;
    for (size_t i = 0; i < system->GetIncomingQueue().size(); ++i)
        links += system->GetIncomingQueue()[i].type == kSubstanceCommandQueueLink ? 1 : 0;
    EXPECT_EQ(links, 1u);
}
} // namespace procedural_inputs_tests
