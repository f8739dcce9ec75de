/*
 * Exercises materials and their reference-counted SharedMaterialData without real shader programs:
 * a FakeShaderRuntime answers for the shaders and records pass applications. A material has saved
 * properties, which are serialized, and a built form made from the shader's defaults and those
 * saved values. The tests follow values between the two through setters, reads, unloading and
 * shader changes. Others check when a held form is replaced by a new one, what enters its hashes
 * and makes them stale, how keywords are parsed, how passes are applied and which references are
 * walked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Misc/GarbageCollectorState.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Shaders/KestuPropertySheetTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/Materials/MaterialTestSupport.h"

namespace
{
// Returns the raw vector of the built sheet, without the colour conversion Material::GetVector
// applies, so a test can tell the stored value from the returned one. A missing name gives zeros,
// the same as a stored zero vector.
Vector4f SheetVector(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index = sheet.FindPropertyIndex(Named(name), PropertyKind::Vector);
    Vector4f value(0, 0, 0, 0);
    if (index >= 0)
        std::memcpy(&value, sheet.GetValueData(index), sizeof(value));
    return value;
}

// Materials over a shader whose runtime form (the stand-in's) has a colour
// "_Color" (gamma-marked), a float "_Cutoff", a texture "_MainTex" with its
// scale and offset, and a render-state float "_ZWrite".
class MaterialTest : public ::testing::Test
{
protected:
    // The form is registered before a test makes a material over the shader, since building takes
    // its defaults from there.
    MaterialTest()
    {
        shader = MakeShader("Test/Lit");
        FakeShaderForm& form = runtime.AddForm(shader);
        form.defaults->SetVector(Named("_Color"), Vector4f(1, 0.5f, 0.25f, 1), kShaderPropertyColorFlag);
        form.defaults->SetFloat(Named("_Cutoff"), 0, 0.5f);
        form.defaults->SetFloat(Named("_ZWrite"), 0, 1.0f);
        // The scale and offset end up in a companion vector named _MainTex_ST, scale first and
        // offset after it.
        form.defaults->SetTextureScaleOffset(TexturePropertyKey(Named("_MainTex")), Vector2f(1, 1), Vector2f(0, 0));
        // Declares _ZWrite as a value the render states read: it enters stateHash, and setting it
        // makes the hashes stale.
        form.stateIDs.push_back(Named("_ZWrite").index);
    }
    ~MaterialTest() override
    {
        // The fake runtime is a member and outlives this body, so it still answers while the
        // objects are destroyed.
        for (Object* object : created)
            Object::DestroyObjectImmediately(object);
    }

    // Shaders are appended while materials go in front, so the materials that refer to them are
    // destroyed first.
    Shader* MakeShader(const char* name)
    {
        Shader* made = NewTestObject<Shader>();
        made->SetName(name);
        created.push_back(made);
        return made;
    }
    // Gives a material that is already built over the shader, with its hashes computed.
    Material* Make(Shader* withShader)
    {
        Material* material = Material::CreateMaterial(withShader, 0);
        created.insert(created.begin(), material);
        return material;
    }
    // For tests that start with no shader and no built sheet, mostly to read a stream into the
    // material.
    Material* MakeUnbuilt()
    {
        Material* material = NewTestObject<Material>();
        created.insert(created.begin(), material);
        return material;
    }

    FakeShaderRuntime runtime;
    Shader* shader;
    // Destroyed from front to back. A material made without the helpers has to be inserted here by
    // the test itself, or be destroyed by it.
    std::vector<Object*> created;
};
}

// ---- shared material data

TEST(SharedMaterialData, ANewFormHasOneReferenceAndNothingElse)
{
    // The label appears twice: once for the allocation and once for the constructor, which keeps
    // it for GetMemoryLabel.
    SharedMaterialData* data = KESTU_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetMemoryLabel(), kMemMaterial);
    EXPECT_EQ(data->shader, nullptr);
    EXPECT_EQ(data->properties.GetPropertyCount(), 0);
    for (uint64_t word : data->keywords.words)
        EXPECT_EQ(word, 0u);
    EXPECT_EQ(data->programParameterHash, 0u);
    EXPECT_EQ(data->stateHash, 0u);
    EXPECT_EQ(data->flags, 0u);
    EXPECT_EQ(data->owner, 0);
    EXPECT_TRUE(data->disabledPasses.empty());
    EXPECT_TRUE(data->overrideTags.empty());
    // The count starts at one for the creator, so this single Release frees the form.
    data->Release();
}

TEST(SharedMaterialData, ACopyHoldsEqualArraysAndItsOwnCount)
{
    SharedMaterialData* data = KESTU_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
    // Inserted as 9, 3, 6 but kept as 3, 6, 9; the copy has to match the source element by
    // element.
    data->GetOrAddOverrideTag(9) = 1;
    data->GetOrAddOverrideTag(3) = 2;
    data->GetOrAddOverrideTag(6) = 3;
    data->disabledPasses.push_back(4);
    data->disabledPasses.push_back(8);
    data->properties.SetFloat(Named("_CopiedFloat"), 0, 2.5f);
    data->keywords.Enable(40);
    data->stateHash = 11;
    data->programParameterHash = 12;
    // The stale mark has to travel with the hashes it describes, otherwise the copy would present
    // outdated hashes as current.
    data->flags = SharedMaterialData::kBuilt | SharedMaterialData::kHashesStale;
    data->owner = 77;
    // Raises the source's count to 2, so that a copy which took over the count would show 2
    // instead of 1.
    data->Retain();

    SharedMaterialData* copy = KESTU_NEW(SharedMaterialData, kMemMaterial)(*data);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(data->GetRefCount(), 2);
    ASSERT_EQ(copy->overrideTags.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(copy->overrideTags[i].tag, data->overrideTags[i].tag);
        EXPECT_EQ(copy->overrideTags[i].value, data->overrideTags[i].value);
    }
    EXPECT_EQ(std::vector<int32_t>(copy->disabledPasses.begin(), copy->disabledPasses.end()), (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(copy->properties.GetFloat(copy->properties.FindPropertyIndex(Named("_CopiedFloat"), PropertyKind::Float)), 2.5f);
    EXPECT_TRUE(copy->keywords.IsEnabled(40));
    EXPECT_EQ(copy->stateHash, 11u);
    EXPECT_EQ(copy->programParameterHash, 12u);
    EXPECT_EQ(copy->flags, data->flags);
    EXPECT_EQ(copy->owner, 77);
    copy->Release();
    // Two releases for the source: one for its creation and one for the Retain above.
    data->Release();
    data->Release();
}

TEST(SharedMaterialData, OverrideTagsStaySortedByTag)
{
    SharedMaterialData* data = KESTU_NEW(SharedMaterialData, kMemMaterial)(kMemMaterial);
    data->GetOrAddOverrideTag(3) = 30;
    data->GetOrAddOverrideTag(7) = 70;
    // A tag that is not there yet is inserted with the value 0, here between 3 and 7.
    EXPECT_EQ(data->GetOrAddOverrideTag(5), 0);
    ASSERT_EQ(data->overrideTags.size(), 3u);
    const int32_t expected[3][2] = {{3, 30}, {5, 0}, {7, 70}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(data->overrideTags[i].tag, expected[i][0]);
        EXPECT_EQ(data->overrideTags[i].value, expected[i][1]);
    }
    EXPECT_EQ(data->FindOverrideTag(8), data->OverrideTagsEnd());
    // 4 lies between stored tags. A binary search for it stops at 5, which still has to be
    // reported as not found; 8 above covers running off the end.
    EXPECT_EQ(data->FindOverrideTag(4), data->OverrideTagsEnd());
    ASSERT_NE(data->FindOverrideTag(5), data->OverrideTagsEnd());
    data->EraseOverrideTag(data->FindOverrideTag(5));
    ASSERT_EQ(data->overrideTags.size(), 2u);
    // Erasing closes the gap: 7 moves from index 2 to index 1 and the order holds.
    EXPECT_EQ(data->overrideTags[1].tag, 7);
    data->Release();
}

// ---- building

TEST_F(MaterialTest, ANewMaterialSavesTheShadersDefaultsAndBuildsItsSheet)
{
    Material* material = Make(shader);
    const KestuPropertySheet& saved = material->GetSavedProperties();
    ASSERT_NE(saved.m_Colors.find(Named("_Color")), saved.m_Colors.end());
    EXPECT_EQ(saved.m_Colors.find(Named("_Color"))->second, ColorRGBAf(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(saved.m_Floats.find(Named("_Cutoff"))->second, 0.5f);
    EXPECT_NE(saved.m_TexEnvs.find(Named("_MainTex")), saved.m_TexEnvs.end());
    // The companion vector is no saved colour.
    EXPECT_EQ(saved.m_Colors.find(Named("_MainTex_ST")), saved.m_Colors.end());

    const SharedMaterialData* data = material->PeekSharedMaterialData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->HasFlag(SharedMaterialData::kBuilt));
    // The hashes are computed as part of creation; no acquire is needed first.
    EXPECT_FALSE(data->HasFlag(SharedMaterialData::kHashesStale));
    EXPECT_EQ(data->shader, shader);
    EXPECT_EQ(data->owner, material->GetInstanceID());
    // A new material takes the name of its shader.
    EXPECT_STREQ(material->GetName(), "Test/Lit");
    EXPECT_EQ(material->GetFloat(Named("_Cutoff")), 0.5f);
}

TEST_F(MaterialTest, ReadingBuildsFromTheDefaultsAndTheSavedValues)
{
    Material* source = Make(shader);
    source->SetFloat(Named("_Cutoff"), 0.75f);
    source->EnableKeyword("_READ_KEYWORD");
    // The stream holds the shader's instance ID, so these bytes are only meaningful while that
    // shader lives.
    const std::vector<uint8_t> bytes = WriteObject(*source);

    Material* read = MakeUnbuilt();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
    // Reading alone leaves the sheet unbuilt, so this call comes before the values and the keyword
    // bits are looked at.
    read->AwakeAfterLoad(0);
    EXPECT_EQ(read->GetShader(), shader);
    EXPECT_EQ(read->GetFloat(Named("_Cutoff")), 0.75f);
    EXPECT_EQ(read->GetVector(Named("_Color")), Vector4f(1, 0.5f, 0.25f, 1));
    // The stream carries keywords as text; the bit proves that the text was turned back into an
    // index of the keyword map.
    EXPECT_TRUE(read->PeekSharedMaterialData()->keywords.IsEnabled(ShaderKeywordMap::Create("_READ_KEYWORD")));
    EXPECT_EQ(read->GetShaderKeywords(), "_READ_KEYWORD");
}

TEST_F(MaterialTest, LinearProjectsGiveBackTheColourThatWasSet)
{
    // In force until the end of the test, so both the set and the get below convert.
    ColorSpaceScope linear(kLinearColorSpace);
    Material* material = Make(shader);
    material->SetColor(Named("_Color"), ColorRGBAf(0.5f, 0.2f, 0.9f, 0.3f));
    const Vector4f stored = SheetVector(material->PeekSharedMaterialData()->properties, "_Color");
    // An sRGB value of 0.5 is about 0.214 in linear light, below the limit of 0.25; an unconverted
    // 0.5 would fail here.
    EXPECT_LT(stored.x, 0.25f);
    const Vector4f back = material->GetVector(Named("_Color"));
    EXPECT_NEAR(back.x, 0.5f, 1e-5f);
    EXPECT_NEAR(back.y, 0.2f, 1e-5f);
    EXPECT_NEAR(back.z, 0.9f, 1e-5f);
    // Alpha is not converted and must come back exactly, while the colour channels go there and
    // back and need a tolerance.
    EXPECT_EQ(back.w, 0.3f);
    // The saved colour stays as it was set, so what is serialized does not depend on the project's
    // colour space.
    EXPECT_EQ(material->GetSavedProperties().m_Colors.find(Named("_Color"))->second, ColorRGBAf(0.5f, 0.2f, 0.9f, 0.3f));
}

TEST_F(MaterialTest, ABuiltOnlyVectorIsGoneAfterTheShaderIsSetAgain)
{
    Material* material = Make(shader);
    // The saved properties have no entry of this name, so the value lives in the built sheet only.
    material->SetVector(Named("_CodeOnly"), Vector4f(1, 2, 3, 4));
    EXPECT_TRUE(material->HasProperty(Named("_CodeOnly")));
    EXPECT_EQ(material->GetVector(Named("_CodeOnly")), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(material->GetSavedProperties().m_Colors.find(Named("_CodeOnly")), material->GetSavedProperties().m_Colors.end());
    // Setting even the same shader rebuilds the sheet from the defaults and the saved values,
    // which drops whatever was never saved.
    material->SetShader(shader);
    EXPECT_FALSE(material->HasProperty(Named("_CodeOnly")));
    EXPECT_EQ(material->GetVector(Named("_CodeOnly")), Vector4f(0, 0, 0, 0));
}

TEST_F(MaterialTest, SettingNoShaderBuildsTheErrorShadersDefaultsAndResetsTheQueue)
{
    Shader* error = MakeShader("Hidden/InternalErrorShader");
    runtime.AddForm(error).defaults->SetFloat(Named("_ErrorOnly"), 0, 3.0f);
    runtime.errorShader = error;
    Material* material = Make(shader);
    material->SetCustomRenderQueue(2450);
    material->SetOverrideTag(Plexform::gShaderTagRenderType, Plexform::GetShaderTagID("Opaque"));
    material->SetShader(nullptr);
    // The stored reference is none, yet GetShader below answers with the error shader, whose
    // defaults fill the sheet.
    EXPECT_EQ(material->GetShaderInstanceID(), kInstanceIDNone);
    EXPECT_EQ(material->GetShader(), error);
    // The queue of 2450 and the RenderType tag do not survive the change of shader.
    EXPECT_EQ(material->GetCustomRenderQueue(), kMaterialShaderRenderQueue);
    EXPECT_EQ(material->GetFloat(Named("_ErrorOnly")), 3.0f);
    EXPECT_FALSE(material->HasProperty(Named("_Cutoff")));
    EXPECT_TRUE(material->PeekSharedMaterialData()->overrideTags.empty());
}

TEST_F(MaterialTest, WithoutAShaderSetTextureChangesOnlyTheSavedEntry)
{
    Material* material = MakeUnbuilt();
    // An arbitrary ID: the test only looks at whether the reference becomes null, so no object has
    // to carry it.
    material->GetSavedProperties().GetOrAddTexEnv(Named("_MainTex")).m_Texture.SetInstanceID(5);
    material->SetTexture(Named("_MainTex"), nullptr);
    EXPECT_TRUE(material->GetSavedProperties().m_TexEnvs.find(Named("_MainTex"))->second.m_Texture.IsNull());
    EXPECT_FALSE(material->HasProperty(Named("_MainTex")));
    // Two outcomes are accepted, no form at all or a form with an empty sheet. Without a shader
    // there is nothing to build from.
    EXPECT_TRUE(material->PeekSharedMaterialData() == nullptr || material->PeekSharedMaterialData()->properties.GetPropertyCount() == 0);
}

TEST_F(MaterialTest, SettersChangeTheSavedFormOnlyWhereItHasTheName)
{
    Material* material = Make(shader);
    material->SetFloat(Named("_Cutoff"), 0.9f);
    // There is no saved entry for this name and none is created: the value reaches the built sheet
    // and would be lost when that is rebuilt.
    material->SetFloat(Named("_NotSaved"), 0.9f);
    material->SetTextureScaleAndOffset(Named("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0.5f));
    const KestuPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.find(Named("_Cutoff"))->second, 0.9f);
    EXPECT_EQ(saved.m_Floats.find(Named("_NotSaved")), saved.m_Floats.end());
    EXPECT_EQ(saved.m_TexEnvs.find(Named("_MainTex"))->second.m_Scale, Vector2f(2, 2));
    EXPECT_EQ(material->GetFloat(Named("_NotSaved")), 0.9f);
    // The one call changes both sides: the saved scale and offset, and the companion vector that
    // packs them as (2, 2, 0.5, 0.5).
    EXPECT_EQ(SheetVector(material->PeekSharedMaterialData()->properties, "_MainTex_ST"), Vector4f(2, 2, 0.5f, 0.5f));
}

TEST_F(MaterialTest, UnloadedPropertiesAreRebuiltOnNextNeedAndCountOnlyWhenBuilt)
{
    Material* material = Make(shader);
    material->SetFloat(Named("_Cutoff"), 0.3f);
    const size_t built = material->GetRuntimeMemorySize();
    EXPECT_GT(built, sizeof(Material) + sizeof(ShaderPropertySheet));
    // Empties the built form but leaves the saved values, so nothing that was saved is lost.
    material->UnloadProperties();
    EXPECT_FALSE(material->PeekSharedMaterialData()->HasFlag(SharedMaterialData::kBuilt));
    EXPECT_EQ(material->PeekSharedMaterialData()->properties.GetPropertyCount(), 0);
    EXPECT_EQ(material->GetRuntimeMemorySize(), sizeof(Material));
    // The attempt does not build on demand: an unbuilt form yields null, while
    // AcquireSharedMaterialData would do the work.
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    // Needs the sheet and so rebuilds it. The answer is the saved 0.3, not the shader's default of
    // 0.5.
    EXPECT_EQ(material->GetFloat(Named("_Cutoff")), 0.3f);
    EXPECT_EQ(material->GetRuntimeMemorySize(), built);
}

// ---- copy-on-write and acquiring

TEST_F(MaterialTest, ACopyTakesTheSourcesValuesKeywordsAndState)
{
    Material* source = Make(shader);
    source->SetFloat(Named("_Cutoff"), 0.2f);
    // Put straight into the saved properties, because SetFloat does not add a name they lack.
    source->GetSavedProperties().GetOrAddFloat(Named("_SourceOnly")) = 6.0f;
    source->EnableKeyword("_COPIED_KEYWORD");
    source->SetCustomRenderQueue(3000);
    source->SetLightmapFlags(2);
    source->SetDoubleSidedGI(true);
    source->SetOverrideTag(Plexform::gShaderTagRenderType, Plexform::GetShaderTagID("Transparent"));
    Material* copy = Material::CreateMaterialCopy(*source, 0);
    // CreateMaterialCopy goes round the fixture's helpers, so the copy is handed over for
    // destruction here.
    created.insert(created.begin(), copy);
    EXPECT_STREQ(copy->GetName(), source->GetName());
    EXPECT_EQ(copy->GetShader(), shader);
    EXPECT_EQ(copy->GetFloat(Named("_Cutoff")), 0.2f);
    EXPECT_EQ(copy->GetSavedProperties().m_Floats.find(Named("_SourceOnly"))->second, 6.0f);
    EXPECT_EQ(copy->GetShaderKeywords(), "_COPIED_KEYWORD");
    EXPECT_TRUE(copy->PeekSharedMaterialData()->keywords.IsEnabled(ShaderKeywordMap::Create("_COPIED_KEYWORD")));
    EXPECT_EQ(copy->GetCustomRenderQueue(), 3000);
    EXPECT_EQ(copy->GetLightmapFlags(), 2u);
    EXPECT_TRUE(copy->GetDoubleSidedGI());
    ASSERT_EQ(copy->PeekSharedMaterialData()->overrideTags.size(), 1u);
    // The copy has a form of its own from the start; the two materials do not share one until the
    // first change.
    EXPECT_NE(copy->PeekSharedMaterialData(), source->PeekSharedMaterialData());
}

TEST_F(MaterialTest, ChangingAFormARendererHoldsGivesTheMaterialANewOne)
{
    Material* material = Make(shader);
    // Takes a reference the way a renderer would. Together with the material's own that makes 2.
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    ASSERT_EQ(held->GetRefCount(), 2);
    // The form is shared at this point, so the material makes a new one, changes that and drops
    // its reference to the old one. Both counts are 1 afterwards.
    material->SetColor(Named("_Color"), ColorRGBAf(0, 1, 0, 1));
    const SharedMaterialData* now = material->PeekSharedMaterialData();
    EXPECT_NE(now, held);
    EXPECT_EQ(now->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    // The holder still sees the shader's default colour; a change in place would have altered it
    // under a renderer's hands.
    EXPECT_EQ(SheetVector(held->properties, "_Color"), Vector4f(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(SheetVector(now->properties, "_Color"), Vector4f(0, 1, 0, 1));
    ReleaseSharedMaterialData(held);

    // A form held by nobody else is changed in place.
    material->SetColor(Named("_Color"), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(material->PeekSharedMaterialData(), now);
}

TEST_F(MaterialTest, TryAcquireWaitsForCurrentHashes)
{
    Material* material = Make(shader);
    material->EnableKeyword("_TRY_ACQUIRE");
    // The new keyword made the hashes stale. The attempt gives up with null, whereas the plain
    // acquire below brings them up to date first.
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    SharedMaterialData* acquired = material->AcquireSharedMaterialData();
    ASSERT_NE(acquired, nullptr);
    EXPECT_FALSE(acquired->HasFlag(SharedMaterialData::kHashesStale));
    SharedMaterialData* again = material->TryAcquireSharedMaterialData();
    EXPECT_EQ(again, acquired);
    // Three references: the material's own and one for each of the two successful acquires. Both
    // of those must be released.
    EXPECT_EQ(acquired->GetRefCount(), 3);
    ReleaseSharedMaterialData(again);
    ReleaseSharedMaterialData(acquired);
}

TEST_F(MaterialTest, DestroyingAMaterialLeavesAHeldFormUnbuilt)
{
    // Made without the Make helper, because the test destroys it and the fixture must not do so a
    // second time.
    Material* material = Material::CreateMaterial(shader, 0);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    Object::DestroyObjectImmediately(material);
    EXPECT_EQ(held->GetRefCount(), 1);
    // Destruction clears kBuilt even in a form that is still held. The memory itself lasts until
    // the last holder releases it, so a holder has to check the flag before relying on the values.
    EXPECT_FALSE(held->HasFlag(SharedMaterialData::kBuilt));
    ReleaseSharedMaterialData(held);
}

// Render jobs drop their references on their own threads while the main
// thread goes on changing the material: every form is freed exactly once, by
// whichever thread lets go last, and a held form keeps its values.
TEST_F(MaterialTest, FormsHeldByWorkerThreadsAreReleasedThere)
{
    Material* material = Make(shader);
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    const FastPropertyName cutoff = Named("_Cutoff");
    for (int round = 0; round < kRounds; ++round)
    {
        SharedMaterialData* held[kThreads];
        // One reference for each thread, taken here before any of them starts; with the material's
        // own that makes 5.
        for (SharedMaterialData*& form : held)
            form = material->AcquireSharedMaterialData();
        const float expected = material->GetFloat(cutoff);
        std::vector<std::thread> jobs;
        bool unchanged[kThreads] = {};
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference and stays alive, as the threads are joined before the round ends.
        for (int t = 0; t < kThreads; ++t)
            jobs.emplace_back([&, t] {
                const ShaderPropertySheet& sheet = held[t]->properties;
                float value;
                std::memcpy(&value, sheet.GetValueData(sheet.FindPropertyIndex(cutoff, PropertyKind::Float)), sizeof(value));
                // Recorded before the release, since the form may be freed as soon as this thread
                // lets go. Each thread writes only its own element, so no lock is needed.
                unchanged[t] = value == expected;
                ReleaseSharedMaterialData(held[t]);
            });
        // Runs while the threads read and release. As long as one of them holds the form, the
        // change must go to a new one. The value differs in each round: from 0.5 to 0, then 1, 2
        // and on to 49.
        material->SetFloat(cutoff, static_cast<float>(round));
        // The results may only be read after the joins, which also guarantee that the four
        // references are gone.
        for (std::thread& job : jobs)
            job.join();
        for (bool same : unchanged)
            EXPECT_TRUE(same);
        // Whichever thread was last, only the material's own reference is left.
        EXPECT_EQ(material->PeekSharedMaterialData()->GetRefCount(), 1);
    }
}

// ---- keywords

TEST_F(MaterialTest, EnablingThenDisablingLeavesNoKeywordAndTheNameRegistered)
{
    Material* material = Make(shader);
    material->EnableKeyword("_ON_AND_OFF");
    EXPECT_EQ(material->GetShaderKeywords(), "_ON_AND_OFF");
    // Compared relative to this point, because the keyword map is shared with other tests in the
    // process.
    const int32_t count = ShaderKeywordMap::GetCount();
    material->DisableKeyword("_ON_AND_OFF");
    EXPECT_EQ(material->GetShaderKeywords(), "");
    EXPECT_EQ(ShaderKeywordMap::GetCount(), count);
    EXPECT_STREQ(ShaderKeywordMap::GetName(ShaderKeywordMap::Create("_ON_AND_OFF")), "_ON_AND_OFF");
    // Disabling a name never seen registers it too.
    material->DisableKeyword("_NEVER_ENABLED");
    // The map grew by exactly one, from a call that only disables.
    EXPECT_EQ(ShaderKeywordMap::GetCount(), count + 1);
}

TEST_F(MaterialTest, AKeywordStringIsParsedAtAnySpacingAndRewrittenAscending)
{
    // Registered in this order so that index order is the other way round
    // from the stored text.
    const int32_t second = ShaderKeywordMap::Create("_PARSE_SECOND");
    const int32_t first = ShaderKeywordMap::Create("_PARSE_FIRST");
    // Indices are handed out in order of registration. The test depends on these two names not
    // having been registered the other way round earlier in the process.
    ASSERT_LT(second, first);
    Material* source = MakeUnbuilt();
    std::vector<uint8_t> bytes = WriteObject(*source);
    // m_Name (4), m_Shader (12), then the keyword string.
    std::vector<uint8_t> patched(bytes.begin(), bytes.begin() + 16);
    // The stream is 16 bytes long here, a multiple of 4, so the string's padding comes out right.
    // The empty string it replaces took only its 4-byte length, which is why the tail resumes at
    // byte 20.
    PutString(patched, "_PARSE_FIRST  _PARSE_SECOND");
    patched.insert(patched.end(), bytes.begin() + 20, bytes.end());

    Material* material = MakeUnbuilt();
    ASSERT_EQ(ReadObject<StreamReadTransfer>(*material, patched), patched.size());
    material->AwakeAfterLoad(0);
    const ShaderKeywordSet& keywords = material->PeekSharedMaterialData()->keywords;
    EXPECT_TRUE(keywords.IsEnabled(first));
    EXPECT_TRUE(keywords.IsEnabled(second));
    // The text is kept as it was stored, double space included, as long as the set of keywords
    // does not change.
    EXPECT_EQ(material->GetShaderKeywords(), "_PARSE_FIRST  _PARSE_SECOND");
    // Already enabled, so nothing changes and the text is not rewritten.
    material->EnableKeyword("_PARSE_SECOND");
    EXPECT_EQ(material->GetShaderKeywords(), "_PARSE_FIRST  _PARSE_SECOND");
    material->EnableKeyword("_PARSE_THIRD");
    // A real change rewrites the text from the keyword set, in ascending index and with single
    // spaces: second, first, third.
    EXPECT_EQ(material->GetShaderKeywords(), "_PARSE_SECOND _PARSE_FIRST _PARSE_THIRD");
}

TEST_F(MaterialTest, AKeywordStringOfTwoThousandBytesIsParsedToo)
{
    // With the short name and the space in front, the text is 2107 bytes long. Both names must be
    // found, so neither the end nor the beginning may be cut off.
    std::string longName(2100, 'K');
    Material* source = MakeUnbuilt();
    std::vector<uint8_t> bytes = WriteObject(*source);
    std::vector<uint8_t> patched(bytes.begin(), bytes.begin() + 16);
    PutString(patched, "_SHORT " + longName);
    patched.insert(patched.end(), bytes.begin() + 20, bytes.end());
    Material* material = MakeUnbuilt();
    ASSERT_EQ(ReadObject<StreamReadTransfer>(*material, patched), patched.size());
    material->AwakeAfterLoad(0);
    EXPECT_TRUE(material->PeekSharedMaterialData()->keywords.IsEnabled(ShaderKeywordMap::Create(longName.c_str())));
    EXPECT_TRUE(material->PeekSharedMaterialData()->keywords.IsEnabled(ShaderKeywordMap::Create("_SHORT")));
}

// ---- hashes

TEST_F(MaterialTest, TheStateHashCoversTheRenderStateValues)
{
    FakeShaderForm& form = *runtime.FormOf(*shader);
    // The hash takes its words in the order of this list: _ZWrite from the fixture, then these
    // two. Each is found in a different place: the material's sheet, the global sheet and the
    // runtime's built-in bits.
    form.stateIDs.push_back(Named("_StateFromGlobal").index);
    form.stateIDs.push_back(Named("_StateBuiltin").index);
    ShaderPropertySheet* global = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    global->SetFloat(Named("_StateFromGlobal"), 0, 2.0f);
    runtime.globalSheet = global;
    runtime.builtinStateBits = 0x1234;

    Material* material = Make(shader);
    const float one = 1.0f, two = 2.0f;
    // The expected input is one 32-bit word for each state value. The floats enter as their bit
    // patterns, the built-in value as the bits the runtime returns.
    uint32_t words[3];
    std::memcpy(&words[0], &one, 4);
    std::memcpy(&words[1], &two, 4);
    words[2] = 0x1234;
    const uint32_t expected = XXHash32(words, sizeof(words), 0x8F37154Bu);
    EXPECT_EQ(material->PeekSharedMaterialData()->stateHash, expected);
    // The states are prepared under the very hash the form keeps.
    EXPECT_EQ(runtime.preparedStateHashes.back(), expected);

    // A value the states read makes the hashes stale; another does not.
    material->SetFloat(Named("_Cutoff"), 0.1f);
    // _Cutoff is neither a state value nor read by a caster pass here, so changing it costs no new
    // hash.
    EXPECT_FALSE(material->PeekSharedMaterialData()->HasFlag(SharedMaterialData::kHashesStale));
    material->SetFloat(Named("_ZWrite"), 0.0f);
    EXPECT_TRUE(material->PeekSharedMaterialData()->HasFlag(SharedMaterialData::kHashesStale));
    // Acquiring recomputes the stale hash, which now covers a _ZWrite of 0 instead of 1.
    SharedMaterialData* data = material->AcquireSharedMaterialData();
    EXPECT_NE(data->stateHash, expected);
    ReleaseSharedMaterialData(data);
    // The runtime holds a plain pointer, so it is cleared before the sheet is released.
    runtime.globalSheet = nullptr;
    global->Release();
}

TEST_F(MaterialTest, TheParameterHashCoversTheCasterPassKeywordsAndValues)
{
    FakeShaderForm& form = *runtime.FormOf(*shader);
    // Switched on before the material is made, so the hash computed at creation already includes
    // the caster pass.
    form.hasCaster = true;
    form.casterNames.push_back(Named("_Cutoff"));
    Material* material = Make(shader);
    auto expectedHash = [&](float cutoff, const ShaderKeywordSet& keywords) {
        // 8 bytes for the address of the pass, 32 for the keyword words and 4 for the single
        // caster value: 44 bytes, with the value at offset 40.
        std::vector<uint8_t> buffer(8 + 32 + 4);
        const uint64_t identity = reinterpret_cast<uintptr_t>(&form.passes[1]);
        std::memcpy(buffer.data(), &identity, 8);
        std::memcpy(buffer.data() + 8, keywords.words, 32);
        std::memcpy(buffer.data() + 40, &cutoff, 4);
        return XXHash32(buffer.data(), buffer.size(), 0x8F37154Bu);
    };
    EXPECT_EQ(material->PeekSharedMaterialData()->programParameterHash, expectedHash(0.5f, ShaderKeywordSet()));

    material->SetFloat(Named("_Cutoff"), 0.25f);
    // With _Cutoff now read by the caster pass, changing it does make the hashes stale, unlike in
    // the test before.
    EXPECT_TRUE(material->PeekSharedMaterialData()->HasFlag(SharedMaterialData::kHashesStale));
    material->EnableKeyword("_CASTER_KEYWORD");
    // Brings the hashes up to date once for both changes, the value and the keyword.
    material->UpdateStateHashes();
    EXPECT_EQ(material->PeekSharedMaterialData()->programParameterHash,
              expectedHash(0.25f, material->PeekSharedMaterialData()->keywords));
}

TEST_F(MaterialTest, TheContentHashFollowsTheSavedValuesOnly)
{
    Material* material = Make(shader);
    const uint32_t before = material->ComputeContentHash();
    // Neither this name nor the next has a saved entry, so both changes stay in the built sheet
    // and must not move the hash.
    material->SetVector(Named("_BuiltOnly"), Vector4f(1, 1, 1, 1));
    material->SetFloat(Named("_FloatBuiltOnly"), 4.0f);
    EXPECT_EQ(material->ComputeContentHash(), before);
    material->SetFloat(Named("_Cutoff"), 0.125f);
    EXPECT_NE(material->ComputeContentHash(), before);
}

// ---- passes

TEST_F(MaterialTest, ApplyingAPassMergesTheKeywordsForTheCallOnly)
{
    Material* material = Make(shader);
    material->EnableKeyword("_PASS_KEYWORD");
    FakePassContext context;
    const int32_t contextKeyword = ShaderKeywordMap::Create("_CONTEXT_KEYWORD");
    context.keywords.Enable(contextKeyword);
    EXPECT_EQ(material->GetPassCount(), 2);
    // The 7 is the fake's applyResult, handed through unchanged by SetPass.
    EXPECT_EQ(material->SetPass(1, AsPassContext(context), 0), 7u);
    ASSERT_EQ(runtime.applications.size(), 1u);
    const FakeApplication& applied = runtime.applications[0];
    EXPECT_EQ(applied.pass, &runtime.FormOf(*shader)->passes[1]);
    EXPECT_EQ(applied.passIndex, 1);
    EXPECT_EQ(applied.shader, shader);
    EXPECT_EQ(applied.grabTarget, nullptr);
    EXPECT_TRUE(applied.keywords.IsEnabled(contextKeyword));
    EXPECT_TRUE(applied.keywords.IsEnabled(ShaderKeywordMap::Create("_PASS_KEYWORD")));
    // Rebuilt hashes, then the form's own sheet and state hash.
    EXPECT_EQ(applied.sheet, &material->PeekSharedMaterialData()->properties);
    EXPECT_EQ(applied.stateHash, material->PeekSharedMaterialData()->stateHash);
    // EnableKeyword had left the hashes stale, so SetPass must refresh them before it passes the
    // state hash on.
    EXPECT_FALSE(material->PeekSharedMaterialData()->HasFlag(SharedMaterialData::kHashesStale));
    // The context comes back with its own keyword only; otherwise the next material applied with
    // it would inherit this one's.
    EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywordMap::Create("_PASS_KEYWORD")));
    EXPECT_TRUE(context.keywords.IsEnabled(contextKeyword));
}

TEST_F(MaterialTest, AnAcquiredFormAppliesWithItsOwnValuesAndHandsBackTheSelection)
{
    Material* material = Make(shader);
    material->EnableKeyword("_SHARED_PASS");
    SharedMaterialData* data = material->AcquireSharedMaterialData();
    FakePassContext context;
    int grab = 0;
    SelectedPrograms selected;
    // The address of grab serves as an opaque mark, for the program here and for the grab target
    // below. It is only compared, never read through.
    runtime.selectedProgram = reinterpret_cast<const ShaderSubProgram*>(&grab);
    // Works from the acquired form, the shader and the pass, with no Material involved, as a
    // holder of the form would.
    EXPECT_EQ(ApplySharedMaterialPass(*data, AsPassContext(context), *shader, AsPass(runtime.FormOf(*shader)->passes[0]), 0, &grab, &selected),
              7u);
    EXPECT_EQ(selected.programs[0], runtime.selectedProgram);
    ASSERT_EQ(runtime.applications.size(), 1u);
    EXPECT_EQ(runtime.applications[0].grabTarget, &grab);
    EXPECT_EQ(runtime.applications[0].sheet, &data->properties);
    EXPECT_TRUE(runtime.applications[0].keywords.IsEnabled(ShaderKeywordMap::Create("_SHARED_PASS")));
    EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywordMap::Create("_SHARED_PASS")));
    ReleaseSharedMaterialData(data);
}

TEST_F(MaterialTest, ADetachedShaderIsReplacedByTheCachedErrorShader)
{
    Shader* error = MakeShader("Hidden/InternalErrorShader");
    runtime.AddForm(error);
    runtime.errorShader = error;
    // Looks the error shader up once, so that it is cached before the detaching needs it.
    ASSERT_EQ(GetMaterialErrorShader(), error);
    Material* material = Make(shader);
    Material* other = Make(error);
    Material::DetachShaderFromAllMaterials(shader);
    EXPECT_EQ(material->PeekSharedMaterialData()->shader, error);
    // This material already used the error shader and is not affected by the detaching of the
    // other one.
    EXPECT_EQ(other->PeekSharedMaterialData()->shader, error);
}

TEST_F(MaterialTest, TheErrorShaderIsLookedUpUntilFoundThenKept)
{
    // A lookup that fails must not be remembered, or the shader that appears below would never be
    // found. It also requires that no earlier test left a shader in the cache.
    EXPECT_EQ(GetMaterialErrorShader(), nullptr);
    Shader* error = MakeShader("Hidden/InternalErrorShader");
    runtime.errorShader = error;
    EXPECT_EQ(GetMaterialErrorShader(), error);
    runtime.errorShader = nullptr;
    // The runtime no longer offers the shader, so this answer can only come from the cache.
    EXPECT_EQ(GetMaterialErrorShader(), error);
}

// ---- references and the engine's own materials

TEST_F(MaterialTest, TheReferenceWalkVisitsTheShaderThenTheSavedTextures)
{
    Material* material = Make(shader);
    // No object has this ID. The walk has to report the reference as stored, without resolving it.
    material->GetSavedProperties().GetOrAddTexEnv(Named("_MainTex")).m_Texture.SetInstanceID(4242);
    const std::vector<std::pair<InstanceID, uint32_t>> visits = RemapObject(*material);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].first, shader->GetInstanceID());
    EXPECT_EQ(visits[1].first, 4242);
}

// The collector's marks from the material's own marking and from its
// reference walk: the shader and the saved textures, nothing else.
TEST_F(MaterialTest, MarkingForTheCollectorMarksWhatTheReferenceWalkMarks)
{
    Material* material = Make(shader);
    // A Shader fills the texture slot, which is enough because the reference is made by instance
    // ID.
    Shader* texturesStandIn = MakeShader("Marked/AsTexture");
    Shader* unrelated = MakeShader("Not/Marked");
    material->GetSavedProperties().GetOrAddTexEnv(Named("_MainTex")).m_Texture.SetInstanceID(texturesStandIn->GetInstanceID());
    const std::vector<Object*> all = {material, shader, texturesStandIn, unrelated};
    // Each call builds a fresh collector state, so the marks of one way cannot carry over into the
    // other.
    auto marked = [&](bool own) {
        GarbageCollectorState state;
        GarbageCollectorWalker walker(state);
        for (Object* object : all)
        {
            // The map stores the index the entry is about to take, the current size, so the insert
            // has to come before the push.
            state.indexMap.Insert(object->GetInstanceID(), static_cast<int32_t>(state.objects.size()));
            state.objects.push_back({object, object->GetRuntimeTypeIndex()});
        }
        InitGarbageCollectorWalker(walker, state);
        if (own)
            material->MarkReferencedObjects(walker);
        else
            material->VirtualTransfer(walker.transfer);
        std::vector<Object*> result;
        // Collected in the order of the list above, which fixes the expected order. The material
        // itself is absent from the result, as it marks only what it refers to.
        for (const GarbageCollectorObjectEntry& entry : state.objects)
            if ((entry.flags & kCollectorMarkedBit) != 0)
                result.push_back(entry.object);
        return result;
    };
    EXPECT_EQ(marked(true), (std::vector<Object*>{shader, texturesStandIn}));
    EXPECT_EQ(marked(true), marked(false));
}

TEST_F(MaterialTest, TheEngineMaterialsComeFromGraphicsStartUpAndTheirShaders)
{
    Shader* standard = MakeShader("Standard");
    runtime.AddForm(standard);
    // The only name the fake resolves; a material over any other named shader ends up without one.
    runtime.named["Standard"] = standard;
    Material::CleanupClass();
    Material::InitializeClass();
    // Stands for graphics start-up, after which the default material has to exist.
    GlobalCallbacks::Get().afterEngineGraphicsInit.Invoke();
    Material* defaultMaterial = GetDefaultMaterial();
    ASSERT_NE(defaultMaterial, nullptr);
    // The engine's materials are not made by the fixture's helpers, so each is put on its list
    // here, ahead of the shaders.
    created.insert(created.begin(), defaultMaterial);
    EXPECT_EQ(defaultMaterial->GetShaderInstanceID(), kInstanceIDNone);
    EXPECT_EQ(defaultMaterial->GetHideFlags(), kBuiltinMaterialHideFlags);

    Material* standardMaterial = GetBuiltinStandardMaterial();
    created.insert(created.begin(), standardMaterial);
    EXPECT_EQ(standardMaterial->GetShader(), standard);
    // A second call gives the same object: the material is made once and then kept.
    EXPECT_EQ(GetBuiltinStandardMaterial(), standardMaterial);
    EXPECT_EQ(standardMaterial->GetHideFlags(), kBuiltinMaterialHideFlags);
    Material* stencil = GetStencilWriteMaterial();
    created.insert(created.begin(), stencil);
    EXPECT_EQ(stencil->GetShaderInstanceID(), kInstanceIDNone);
    Material::CleanupClass();
    EXPECT_EQ(GetDefaultMaterial(), nullptr);
    // Leaves the class initialised for tests that run later in the same process.
    Material::InitializeClass();
}
