/*
 * Checks the state a new AvatarMask starts in and that its stored form brings back the same name,
 * body parts and transforms. The round trip writes one source mask, reads it as a plain stream, as
 * a byte-swapped stream and by type tree, and then writes each result again to compare the bytes.
 * Masks come from NewMask and last until the fixture's destructor destroys them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/Playables/AvatarMaskConversion.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/Serialize/SwappingWriteTransfer.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class AvatarMaskAsset : public ::testing::Test
{
protected:
    ~AvatarMaskAsset() override
    {
        for (AvatarMask* mask : masks)
            Object::DestroyObjectImmediately(mask);
    }
    AvatarMask& NewMask()
    {
        // The vector holds pointers, so references returned earlier stay valid when it grows.
        masks.push_back(NewTestObject<AvatarMask>(kMemAnimation));
        return *masks.back();
    }
    std::vector<AvatarMask*> masks;
};

TEST_F(AvatarMaskAsset, ANewMaskLetsEveryBodyPartThroughAndListsNoTransform)
{
    AvatarMask& mask = NewMask();
    const dynamic_array<int32_t> parts = mask.GetBodyPartFlags();
    ASSERT_EQ(parts.size(), kAvatarMaskBodyPartCount);
    EXPECT_TRUE(HumanPoseMaskFromBodyParts(parts.data(), parts.size()).IsFull());
    EXPECT_TRUE(mask.GetTransformMask().empty());
    mask.SetBodyPartActive(20, true); // past the parts: the list grows, the gap reads unset
    EXPECT_EQ(mask.GetHumanMask().size(), 21u);
    EXPECT_EQ(mask.GetHumanMask()[15], 0u);
}

// What a mask holds comes back from its stored form through every back end.
TEST_F(AvatarMaskAsset, TheHumanAndTransformMasksRoundTripThroughEveryBackEnd)
{
    AvatarMask& source = NewMask();
    source.SetName("Upper Body");
    // A new mask has its parts switched on, so two parts switched off cannot be mistaken for
    // defaults left in place by a failed read.
    source.SetBodyPartActive(9, false);
    source.SetBodyPartActive(3, false);
    source.AddTransform("Body", 0.0f);
    source.AddTransform("Body/Arm", 1.0f);
    source.AddTransform("Body/Arm/Hand", 0.25f);
    const std::vector<uint8_t> bytes = WriteObject(source);

    AvatarMask& streamed = NewMask();
    ReadObject<StreamReadTransfer>(streamed, bytes);
    AvatarMask& swapped = NewMask();
    const std::vector<uint8_t> swappedBytes = WriteSwappedThrough([&](SwappingWriteTransfer& w) { source.Transfer(w); });
    // Guards the swapped case: if both byte orders gave the same data, reading it back would prove
    // nothing.
    EXPECT_NE(swappedBytes, bytes);
    ReadObject<SwappedStreamReadTransfer>(swapped, swappedBytes, kTransferSwapEndianness);
    TypeTree tree;
    BuildObjectTree(tree, source);
    AvatarMask& byTree = NewMask();
    ReadObjectByTree(byTree, tree, bytes);
    for (AvatarMask* read : {&streamed, &swapped, &byTree})
    {
        // Comparing the rewritten bytes also covers stored fields that the checks below do not
        // name.
        EXPECT_EQ(WriteObject(*read), bytes);
        EXPECT_STREQ(read->GetName(), "Upper Body");
        ASSERT_EQ(read->GetHumanMask().size(), kAvatarMaskBodyPartCount);
        for (uint32_t part = 0; part < kAvatarMaskBodyPartCount; ++part)
            EXPECT_EQ(read->GetHumanMask()[part], part == 9 || part == 3 ? 0u : 1u) << part;
        const dynamic_array<AvatarMaskTransform> transforms = read->GetTransformMask();
        ASSERT_EQ(transforms.size(), 3u);
        EXPECT_STREQ(transforms[1].path, "Body/Arm");
        EXPECT_EQ(transforms[1].weight, 1.0f);
        // 0.25 has an exact float form, so equality is right here.
        EXPECT_EQ(transforms[2].weight, 0.25f);
    }
}
}
