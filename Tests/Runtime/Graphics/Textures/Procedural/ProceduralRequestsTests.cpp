// Requests on the main thread: queued requests refreshed instead of
// doubled, values set while a request is away, outputs rebuilt from the
// textures, cloned textures and the reload of every material.
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

namespace procedural_requests_tests
{
// Tests here drive whole requests: a material with a registered archive is rebuilt, its request is
// looked at on the incoming queue, and WaitForCompletion then lets it run and come back.
class ProceduralRequestsTest : public ProceduralTest
{
protected:
    ~ProceduralRequestsTest() override
    {
        // This runs before the base destructor, so the archives leave the registry while the
        // materials and the system still exist. The list also keeps ids that a test has already
        // unregistered.
        for (InstanceID archive : m_Archives)
            UnregisterSubstanceArchive(archive);
    }

    // A material over a registered archive of solid outputs on its own textures.
    ProceduralMaterial* MakeLinkableMaterial(std::vector<uint32_t> uids = {10})
    {
        ProceduralMaterial* material = MakeMaterial();
        std::vector<InstanceID> textures;
        // One texture is made per uid and in the same order, so slot i of m_Textures, of the
        // outputs and of the uids all mean the same output.
        for (size_t i = 0; i < uids.size(); ++i)
            textures.push_back(MakeOutputTexture(material)->GetInstanceID());
        const float white[4] = {1, 1, 1, 1};
        const SubstanceGraph graph = MakeSolidAssembly(uids, white);
        DescribeFromAssembly(material->GetData(), graph, textures);
        // As loaded, each texture's stored description names its output.
        for (const SubstanceOutputDesc& output : material->GetData().outputs)
        {
            ProceduralTexture* texture = static_cast<ProceduralTexture*>(Object::IDToPointer(output.texture));
            // MakeOutputTexture has already awakened the texture, so these two fields describe its
            // present state on the device. Copying the whole description would overwrite them with
            // the record's defaults, so they are saved and put back.
            const int32_t uploadState = texture->GetOutputDesc().uploadState;
            const int32_t runtimeFlags = texture->GetOutputDesc().runtimeFlags;
            texture->GetOutputDesc() = output;
            texture->GetOutputDesc().uploadState = uploadState;
            texture->GetOutputDesc().runtimeFlags = runtimeFlags;
        }
        // With all inputs dirty and everything marked for regeneration, the first rebuild produces
        // each output without a value having to be set.
        material->GetData().MarkInputsDirty();
        material->GetData().Set(kProceduralRegenerateAll);
        SubstanceArchiveData* archive = MakeArchive(graph);
        // The ids run 900, 901 and so on. The list only grows during a test, so two materials
        // never share an archive id.
        material->m_Archive = static_cast<InstanceID>(900 + m_Archives.size());
        RegisterSubstanceArchive(material->m_Archive, archive);
        m_Archives.push_back(material->m_Archive);
        material->GetData().SetArchiveData(archive);
        // The registry and the record have been given the archive by now, so the reference from
        // MakeArchive is dropped.
        archive->Release();
        return material;
    }
    // Looks at the queue without taking anything off, so it can be called between requests and
    // leaves the pending work as it was.
    size_t Queued(int32_t type) const
    {
        size_t count = 0;
        for (size_t i = 0; i < system->GetIncomingQueue().size(); ++i)
            count += system->GetIncomingQueue()[i].type == type ? 1 : 0;
        return count;
    }

private:
    std::vector<InstanceID> m_Archives;
};

TEST_F(ProceduralRequestsTest, QueueingTwiceBeforeTheWorkerRunsRefreshesTheQueuedRequest)
{
    ProceduralMaterial* material = MakeLinkableMaterial();
    // The first rebuild has to link. Letting it finish leaves a package in place, so that the
    // rebuilds below queue generate requests instead.
    material->RebuildTextures();
    system->WaitForCompletion(nullptr);
    ASSERT_NE(material->GetData().package, nullptr);
    // No Update runs in between: the requests stay on the incoming queue.
    material->RebuildTextures();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    // Changing the tint between the two rebuilds lets the queued copy show whether it was
    // refreshed: it was white when first queued and must now read 0.5.
    material->SetInputVector("tint", grey);
    material->RebuildTextures();
    EXPECT_EQ(Queued(kSubstanceCommandGenerate), 1u);
    EXPECT_EQ(material->m_PendingGenerations, 1);
    const ProceduralMaterialData* queued = nullptr;
    for (size_t i = 0; i < system->GetIncomingQueue().size(); ++i)
    {
        // A generate command carries a pointer to its own copy of the record. The queue still uses
        // it, so the test only reads it, and does so before the wait below.
        if (system->GetIncomingQueue()[i].type == kSubstanceCommandGenerate)
            queued = static_cast<const ProceduralMaterialData*>(system->GetIncomingQueue()[i].payload.pointer);
    }
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(queued->inputs[2].value[0], 0.5f) << "refreshed from the material";
    system->WaitForCompletion(nullptr);
    // Two rebuilds counted as one pending generation, so a single return must bring the counter
    // back to 0.
    EXPECT_EQ(material->m_PendingGenerations, 0);
}

TEST_F(ProceduralRequestsTest, AValueSetWhileTheRequestIsAwaySurvivesItsReturn)
{
    ProceduralMaterial* material = MakeLinkableMaterial();
    // The copy plays the part of a request that left before the new value was set. The test never
    // frees it: ApplyRequestToMaterial takes it over, and the base fixture's memory count would
    // show it if it stayed.
    ProceduralMaterialData* record = KESTU_NEW(ProceduralMaterialData, kMemSubstance)(material->GetData());
    // The flag is set on the copy alone, so finding it on the material later proves that the
    // record was taken back.
    record->Set(kProceduralNewlyLinked);
    record->inputs[2].flags = 0;
    const float red[4] = {1, 0, 0, 1};
    material->SetInputVector("tint", red);
    system->ApplyRequestToMaterial(record);
    EXPECT_TRUE(material->GetData().Has(kProceduralNewlyLinked)) << "the record came back";
    // Component 1 tells the two apart: the white in the returned record has 1 there, the red set
    // meanwhile has 0.
    EXPECT_FLOAT_EQ(material->GetData().inputs[2].value[1], 0.0f) << "the value set meanwhile survives";
    EXPECT_EQ(material->GetData().inputs[2].flags, 0);
}

TEST_F(ProceduralRequestsTest, RebuildOutputsBreaksOnMissingTexturesAndArchives)
{
    ProceduralMaterial* empty = MakeMaterial();
    empty->RebuildOutputs();
    EXPECT_TRUE(empty->GetData().Has(kProceduralBroken)) << "no textures";

    ProceduralMaterial* material = MakeLinkableMaterial({10, 11, 12});
    ProceduralTexture* second = static_cast<ProceduralTexture*>(Object::IDToPointer(material->m_Textures[1]));
    // The texture is dropped from the fixture's care while the pointer is still valid, and then
    // destroyed. The material keeps the id, which no longer leads to an object.
    Forget(second);
    Object::DestroyObjectImmediately(second);
    // The value 5 serves as a marker: rebuilding slot 2 from its texture would replace it, so its
    // survival shows that the work stopped at the missing texture in slot 1.
    material->GetData().outputs[2].type = 5;
    material->RebuildOutputs();
    EXPECT_TRUE(material->GetData().Has(kProceduralBroken));
    // The dead id is cleared both in the material's texture list and in the matching output, so
    // neither goes on naming a destroyed texture.
    EXPECT_EQ(material->m_Textures[1], kInstanceIDNone);
    EXPECT_EQ(material->GetData().outputs[1].texture, kInstanceIDNone);
    EXPECT_EQ(material->GetData().outputs[2].type, 5) << "later slots are not examined";

    ProceduralMaterial* orphan = MakeLinkableMaterial();
    // The textures are intact here. Only the archive id fails to resolve, which is enough to break
    // the material and clear the id.
    UnregisterSubstanceArchive(orphan->m_Archive);
    orphan->RebuildOutputs();
    EXPECT_TRUE(orphan->GetData().Has(kProceduralBroken));
    EXPECT_EQ(orphan->m_Archive, kInstanceIDNone);
}

TEST_F(ProceduralRequestsTest, CloneTexturesGivesTheMaterialCopiesAndRelinks)
{
    ProceduralMaterial* material = MakeLinkableMaterial();
    ProceduralTexture* original = static_cast<ProceduralTexture*>(Object::IDToPointer(material->m_Textures[0]));
    original->SetName("out");
    // This flag makes the next rebuild clone the textures first. It must be cleared by that
    // rebuild, or each later one would clone again.
    material->GetData().Set(kProceduralNeedsOwnTextures);
    material->RebuildTextures();
    const InstanceID copyID = material->m_Textures[0];
    ASSERT_NE(copyID, original->GetInstanceID());
    ProceduralTexture* copy = static_cast<ProceduralTexture*>(Object::IDToPointer(copyID));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "out (Clone)");
    EXPECT_EQ(copy->GetOwnerMaterial(), material);
    EXPECT_NE(copy->GetOutputDesc().runtimeFlags & kSubstanceOutputRebind, 0);
    EXPECT_EQ(material->GetData().outputs[0].texture, copyID);
    EXPECT_FALSE(material->GetData().Has(kProceduralNeedsOwnTextures));
    // The outputs now name another texture, so the rebuild asks for a link and not just for a
    // generation.
    EXPECT_EQ(Queued(kSubstanceCommandQueueLink), 1u);
    EXPECT_EQ(material->m_PendingGenerations, 1);
    system->WaitForCompletion(nullptr);
    EXPECT_EQ(copy->GetOutputDesc().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(original->GetOutputDesc().uploadState, kSubstanceUploadPlaceholder) << "the original is left alone";
    // The rebuild made the copy, not the fixture's own helpers, so the test destroys it itself.
    Object::DestroyObjectImmediately(copy);
}

TEST_F(ProceduralRequestsTest, ReloadAllRegeneratesGeneratedMaterialsOnly)
{
    ProceduralMaterial* generated = MakeLinkableMaterial();
    generated->RebuildTextures();
    system->WaitForCompletion(nullptr);
    ProceduralMaterial* placeholderOnly = MakeLinkableMaterial();
    // Dropping the placeholder and first generated uploads leaves only what the reload itself
    // sends. No wait follows the reload, so the regeneration must be finished when ReloadAll
    // returns.
    device.uploads.clear();
    Texture::ReloadAll(true, true, false);
    // The generated material regenerated its one texture; the one showing
    // only its placeholder was not reloaded.
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, static_cast<ProceduralTexture*>(Object::IDToPointer(generated->m_Textures[0]))->GetTextureID());
    EXPECT_EQ(placeholderOnly->m_PendingGenerations, 0);
    EXPECT_EQ(placeholderOnly->GetData().package, nullptr);
}
} // namespace procedural_requests_tests
