// Linking batches of records into packages, watched through the kit's
// recording: the order of one batch's calls, records left out, inputs the
// package does not offer, and a selection error on one record of three.
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinking.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

namespace substance_linking_tests
{
// Runs LinkMaterials over records built by the fixture, then compares the kit's recorded calls
// with the flags, package and identifiers left on the records. A record gets its own archive, made
// from a graph with solid outputs, and the fixture owns the records in its list, so a record that
// a test makes by copying has to be added there to be freed. Recording and forced errors are
// switched on after the records exist and before the link. The last test checks shuffles and
// format mapping without linking.
class SubstanceLinkingTest : public ProceduralTest
{
protected:
    ~SubstanceLinkingTest() override
    {
        // This runs before the base fixture is destroyed, so records let go of their packages and
        // archives while the system still exists.
        for (ProceduralMaterialData* record : records)
            KESTU_DELETE(record, kMemSubstance);
    }

    // A record over its own archive with solid outputs of the uids.
    ProceduralMaterialData* AddRecord(std::vector<uint32_t> outputUIDs, uint32_t firstInputUID = 1, const char* name = "material")
    {
        const float green[4] = {0, 1, 0, 1};
        // A graph has three inputs numbered from firstInputUID, so records meant to share a batch
        // without clashing start at 1, 4 and 7.
        const SubstanceGraph graph = MakeSolidAssembly(outputUIDs, green, firstInputUID);
        ProceduralMaterialData* record = KESTU_NEW(ProceduralMaterialData, kMemSubstance)();
        record->name = name;
        record->material = static_cast<InstanceID>(1000 + records.size());
        std::vector<InstanceID> textures;
        for (size_t i = 0; i < outputUIDs.size(); ++i)
            textures.push_back(static_cast<InstanceID>(2000 + i));
        DescribeFromAssembly(*record, graph, textures);
        SubstanceArchiveData* archive = MakeArchive(graph);
        record->SetArchiveData(archive);
        // The record holds its own reference by now, so the local one is dropped and the archive
        // lives as long as its records do.
        archive->Release();
        records.push_back(record);
        return record;
    }
    void Link() { LinkMaterials(*system, records); }
    // The recorded lines without the engine handle's input queries.
    static std::vector<std::string> LinkerLines(const std::vector<std::string>& lines)
    {
        // Keeps calls by their prefix: "substanceLinker" covers context and handle calls of the
        // linker, while "substanceHandle" lines of the engine fall away.
        std::vector<std::string> kept;
        for (const std::string& line : lines)
        {
            if (line.rfind("substanceLinker", 0) == 0)
                kept.push_back(line);
        }
        return kept;
    }

    std::vector<ProceduralMaterialData*> records;
};

TEST_F(SubstanceLinkingTest, OneBatchCallsTheKitInItsOrder)
{
    ProceduralMaterialData* record = AddRecord({10, 11});
    // With this flag the first two inputs, 1 and 2, are fixed in the link, which accounts for the
    // two SetConstantInput lines below. Input 3, the colour, stays open.
    record->Set(kProceduralConstantsLinked);
    const size_t assemblySize = record->archiveData->assembly.size();
    SubstanceKitSetRecording(true);
    Link();
    const std::vector<std::string> lines = SubstanceKitTakeRecord();
    // Shuffled copies get 12 and 13: the selection names the outputs as
    // they were before their shuffle, mode 2 first, the kept outputs after.
    const std::vector<std::string> expected = {
        "substanceLinkerContextInit(65537, 27)",
        "substanceLinkerContextSetCallback(#1, 4)",
        "substanceLinkerHandleInit(#1)",
        "substanceLinkerHandlePushAssemblyMemory(#2, " + std::to_string(assemblySize) + ")",
        "substanceLinkerHandleShuffleOutput(#2, 0, 1, 2, 10, 0)",
        "substanceLinkerHandleShuffleOutput(#2, 0, 1, 2, 11, 0)",
        "substanceLinkerHandleSetConstantInput(#2, 1, 2, 2, 0, 0)",
        "substanceLinkerHandleSetConstantInput(#2, 2, 0, 0, 0, 0)",
        "substanceLinkerHandleSelectOutputs(#2, 2, 0)",
        "substanceLinkerHandleSelectOutputs(#2, 1, 10)",
        "substanceLinkerHandleSelectOutputs(#2, 1, 11)",
        "substanceLinkerHandleLink(#2)",
        "substanceLinkerHandleRelease(#2)",
        "substanceLinkerContextRelease(#1)",
    };
    // Strictly greater, because the line right after the expected ones is read below.
    ASSERT_GT(lines.size(), expected.size());
    // Just the leading part is compared; the input queries on the engine handle that follow are
    // not pinned down.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(lines[expected.size()].rfind("substanceHandleInit(", 0), 0u);
    ASSERT_NE(record->package, nullptr);
    EXPECT_NE(record->package->handle, nullptr);
    EXPECT_TRUE(record->Has(kProceduralNewlyLinked));
    EXPECT_FALSE(record->Has(kProceduralBroken));
    EXPECT_EQ(record->outputs[0].PackageUID(), 12u);
    // The old identifier is kept beside the new one because selection still names the output by
    // it, as the 10 in the expected calls shows.
    EXPECT_EQ(record->outputs[0].uidBeforeShuffle, 10u);
    EXPECT_EQ(record->package->firstGenerationsPending.load(), 1);
    // The constants are baked: only the colour input keeps a handle index.
    EXPECT_EQ(record->inputs[0].handleIndex, -1);
    EXPECT_EQ(record->inputs[1].handleIndex, -1) << "an unreported $randomseed is accepted with ConstantsLinked";
    // Handle indices count the inputs left in the package, not those in the record, so the third
    // input of the record becomes index 0.
    EXPECT_EQ(record->inputs[2].handleIndex, 0);
}

TEST_F(SubstanceLinkingTest, AnOnlyRecordThatBakesAndDiscardsLinksNothing)
{
    ProceduralMaterialData* record = AddRecord({10});
    record->loadingBehavior = kProceduralLoadingBakeAndDiscard;
    // Counted after the record is made and before the link, so an equal count afterwards means the
    // link left no new block behind.
    const uint64_t blocks = GetLiveAllocationCount(kMemSubstance);
    SubstanceKitSetRecording(true);
    Link();
    // The linker handle is opened and closed with no push or link between, since the batch has no
    // record left to link.
    const std::vector<std::string> expected = {
        "substanceLinkerContextInit(65537, 27)", "substanceLinkerContextSetCallback(#1, 4)", "substanceLinkerHandleInit(#1)",
        "substanceLinkerHandleRelease(#2)",      "substanceLinkerContextRelease(#1)",
    };
    EXPECT_EQ(SubstanceKitTakeRecord(), expected);
    EXPECT_EQ(record->package, nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemSubstance), blocks) << "no package allocated";
}

TEST_F(SubstanceLinkingTest, AnInputThePackageDoesNotOfferBreaksTheRecord)
{
    ProceduralMaterialData* record = AddRecord({10});
    SubstanceInput time;
    time.name = "$time";
    time.valueType = kSubstanceInputFloat;
    time.archiveUID = 99; // not in the assembly
    // Added after the description was taken from the graph, so the record asks for an input that
    // its own archive lacks. The mismatch is found once the package reports its inputs.
    record->inputs.push_back(time);
    Link();
    EXPECT_TRUE(record->Has(kProceduralBroken));
    EXPECT_EQ(record->package, nullptr);
    EXPECT_EQ(log.CountContaining("Failed to pack substances (SubstanceInputDesc)"), 1u);
}

TEST_F(SubstanceLinkingTest, AnUnreportedRandomSeedWithoutConstantsBreaksTheRecord)
{
    ProceduralMaterialData* record = AddRecord({10});
    // Input 1 is $randomseed, and 98 is not in the graph. The record lacks the constants flag, so
    // the leniency shown in the first test does not apply.
    record->inputs[1].archiveUID = 98;
    Link();
    EXPECT_TRUE(record->Has(kProceduralBroken));
}

TEST_F(SubstanceLinkingTest, ASelectErrorOnTheSecondOfThreeRecordsRemovesOnlyThatRecord)
{
    ProceduralMaterialData* first = AddRecord({10}, 1, "a");
    ProceduralMaterialData* second = AddRecord({20}, 4, "b");
    ProceduralMaterialData* third = AddRecord({30}, 7, "c");
    // Selection runs from the last record: mode 2, then the third, then the second.
    SubstanceKitFailCall("substanceLinkerHandleSelectOutputs", 9, 2);
    SubstanceKitSetRecording(true);
    Link();
    EXPECT_FALSE(first->Has(kProceduralBroken));
    EXPECT_TRUE(second->Has(kProceduralBroken));
    EXPECT_FALSE(third->Has(kProceduralBroken));
    ASSERT_NE(first->package, nullptr);
    EXPECT_EQ(first->package, third->package) << "linked together share one package";
    EXPECT_EQ(second->package, nullptr);
    // One reference each for the first and third record; the failed one holds none.
    EXPECT_EQ(first->package->references.load(), 2);
    EXPECT_EQ(log.CountContaining("Failed to pack substance (Substance_Linker_Select_Select, 9)"), 1u);
    const std::vector<std::string> lines = LinkerLines(SubstanceKitTakeRecord());
    // The first record is selected last, so its line shows that selection went on after the error,
    // on the same linker handle.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "substanceLinkerHandleSelectOutputs(#2, 1, 10)"), lines.end());
}

TEST_F(SubstanceLinkingTest, TwoMaterialsOfOneArchiveWithOneNamePushItTwice)
{
    ProceduralMaterialData* first = AddRecord({10}, 1, "same");
    // The copy shares the archive and keeps name and identifiers, so the two records differ in
    // their material alone.
    ProceduralMaterialData* second = KESTU_NEW(ProceduralMaterialData, kMemSubstance)(*first);
    second->material = 1999;
    records.push_back(second);
    SubstanceKitSetRecording(true);
    Link();
    size_t pushes = 0;
    for (const std::string& line : SubstanceKitTakeRecord())
        pushes += line.rfind("substanceLinkerHandlePushAssemblyMemory(", 0) == 0 ? 1 : 0;
    // One push per record, even though the archive is the same: a second copy of the outputs is
    // needed in the package for the second material.
    EXPECT_EQ(pushes, 2u);
    EXPECT_FALSE(first->Has(kProceduralBroken));
    EXPECT_FALSE(second->Has(kProceduralBroken));
    // The second copy's identifiers moved through the collision callback.
    EXPECT_NE(second->outputs[0].PackageUID(), first->outputs[0].PackageUID());
    // The mark belongs to one batch. Left set, it would make the next batch treat the archive as
    // already pushed.
    EXPECT_FALSE(first->archiveData->pushed) << "reset after the batch";
}

TEST_F(SubstanceLinkingTest, AStoredLinkIsReusedAndNotOwned)
{
    ProceduralMaterialData* record = AddRecord({10});
    // This asks for the linked data to be stored in the archive, under the record's name. The
    // package then merely points at it and must not free it.
    record->Set(kProceduralKeepLinkedInArchive);
    Link();
    ASSERT_NE(record->package, nullptr);
    EXPECT_TRUE(record->package->dataNotOwned);
    EXPECT_NE(record->archiveData->FindLinkedData("material"), nullptr);
    // A second link of the same material uses the stored data without linking.
    ProceduralMaterialData* again = KESTU_NEW(ProceduralMaterialData, kMemSubstance)(*record);
    // The copy brought the first record's package along. It is dropped so that the package checked
    // below must come from the second link.
    again->SetPackage(nullptr);
    records.push_back(again);
    // Link() would pass the whole list, including the first record, so the batch is built by hand.
    // The copy still goes in the list to be freed.
    std::vector<ProceduralMaterialData*> batch = {again};
    SubstanceKitSetRecording(true);
    LinkMaterials(*system, batch);
    for (const std::string& line : SubstanceKitTakeRecord())
        EXPECT_NE(line.rfind("substanceLinkerHandleLink(", 0), 0u) << "no linking";
    ASSERT_NE(again->package, nullptr);
    EXPECT_TRUE(again->package->dataNotOwned);
    // The same address, not just equal bytes: the archive has to outlive the packages that use its
    // data.
    EXPECT_EQ(again->package->linkedData, record->archiveData->FindLinkedData("material")->data);
}

TEST_F(SubstanceLinkingTest, ShufflesFollowTheUsageAndArgbPlacesAlphaFirst)
{
    SubstanceOutputDesc output;
    output.substanceTextureUID = 7;
    output.usage = kLightmapFormatNormalAlphaGreen;
    SubstanceShuffle normal = MakeSubstanceShuffle(output);
    EXPECT_EQ(normal.applyValues, 1u);
    EXPECT_EQ(normal.channels[0].sourceChannel, 1u);
    EXPECT_EQ(normal.channels[0].valueAt0, 1.0f);
    EXPECT_EQ(normal.channels[3].sourceChannel, 0u);
    // The same output is used again, so the usage is cleared to keep the normal-map shuffle out of
    // the second case.
    output.usage = 0;
    output.outputFormat = 5; // ARGB32
    output.alphaSource = 1;
    output.alphaSourceUID = 9;
    // A grayscale source carries its value in channel 0, so alpha reads channel 0 of output 9, and
    // the colours move up by one slot.
    output.alphaSourceIsGrayscale = true;
    SubstanceShuffle argb = MakeSubstanceShuffle(output);
    EXPECT_EQ(argb.channels[0].sourceUID, 9u) << "alpha at slot 0";
    EXPECT_EQ(argb.channels[0].sourceChannel, 0u);
    EXPECT_EQ(argb.channels[1].sourceChannel, 0u) << "red at slot 1";
    EXPECT_EQ(argb.applyValues, 0u);
    EXPECT_EQ(SubstanceKitFormatForTextureFormat(32), kSubstanceFormatPVRTC4);
    EXPECT_EQ(SubstanceKitFormatForTextureFormat(12), kSubstanceFormatDXT5);
    // Texture format 5 is ARGB32, yet the kit is asked for RGBA8; the changed order comes from the
    // shuffle checked above, not from the kit's format.
    EXPECT_EQ(SubstanceKitFormatForTextureFormat(5), kSubstanceFormatRGBA8);
}
} // namespace substance_linking_tests
