/*
 * Checks how an animation clip is written, read, described by a type tree and remapped. Some tests
 * spell out the expected bytes by hand, others write a filled clip, read it back through the
 * native, byte-swapped and type tree readers and compare a second write with the first.
 * Conversions from older data are tested with small structs whose Transfer functions declare an
 * old version and only the fields concerned; the clip or binding is then read under that stored
 * layout. Object references carry distinct numbers, so the remap test can tell from the order of
 * visits which field each came from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Looks at the direct children only, so a field of the same name deeper in the tree does not
// count.
bool HasChild(const TypeTreeCursor& parent, const char* name)
{
    for (TypeTreeCursor child = parent.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return true;
    }
    return false;
}

// Builds a curve with a single key on the path "Body". The type may be null, which stands for a
// curve without a class and is stored as -1.
FloatCurve MakeFloatCurve(const char* attribute, const TypeRecord* type)
{
    FloatCurve curve;
    curve.attribute.assign(attribute);
    curve.path.assign("Body");
    curve.classID = type;
    const Keyframe keys[] = {{0.0f, 1.0f, 0.0f, 0.5f}};
    curve.curve.Assign(keys, keys + 1);
    return curve;
}

class AnimationClipTransfer : public ClipObjectsTest
{
protected:
    // A clip with something in every field.
    AnimationClip& NewFullClip()
    {
        AnimationClip& clip = NewClip();
        clip.SetName("Slow");
        clip.m_SampleRate = 30.0f;
        clip.m_WrapMode = 2;
        clip.m_Bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        QuaternionCurve rotation;
        rotation.path.assign("Root/Spine");
        const AnimationCurveQuat::Keyframe rotationKeys[] = {{0.0f, Quaternionf::identity}, {1.0f, Quaternionf(0, 0.6f, 0, 0.8f)}};
        rotation.curve.Assign(rotationKeys, rotationKeys + 2);
        clip.m_RotationCurves.push_back(rotation);
        Vector3Curve position;
        position.path.assign("Root");
        const AnimationCurveVec3::Keyframe positionKeys[] = {{0.5f, Vector3f(1, 2, 3), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
        position.curve.Assign(positionKeys, positionKeys + 1);
        clip.m_PositionCurves.push_back(position);
        // The same position curve is copied into the scale and Euler arrays, so these three arrays
        // hold equal data and differ only by their place in the layout.
        clip.m_ScaleCurves.push_back(position);
        clip.m_EulerCurves.push_back(position);
        clip.m_FloatCurves.push_back(MakeFloatCurve("m_Alpha", &NativeType::Renderer));
        // The references set from here on are 77, 100 to 102, 200, 300, 400 and 500. The remap
        // test expects exactly these, so a changed or added reference must be entered there too.
        clip.m_FloatCurves.back().script = PPtr<VurdelScript>(77);
        PPtrCurve sprites;
        sprites.attribute.assign("m_Sprite");
        sprites.classID = &NativeType::Renderer;
        for (int i = 0; i < 3; ++i)
        {
            PPtrKeyframe key;
            // Gives the times 0, 0.25 and 0.5 for the references 100, 101 and 102.
            key.time = 0.25f * static_cast<float>(i);
            key.value = PPtr<Object>(100 + i);
            sprites.curve.push_back(key);
        }
        sprites.script = PPtr<VurdelScript>(200);
        clip.m_PPtrCurves.push_back(sprites);
        GenericBinding binding;
        binding.path = 0x12345678u;
        binding.attribute = kBindTransformPosition;
        binding.typeID = 4;
        binding.script = PPtr<Object>(300);
        clip.m_ClipBindingConstant.genericBindings.push_back(binding);
        clip.m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>(400));
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName.assign("Step");
        event.stringParameter.assign("left");
        event.objectReferenceParameter = PPtr<Object>(500);
        event.floatParameter = 1.5f;
        event.intParameter = 7;
        event.messageOptions = 1;
        clip.m_Events.push_back(event);
        return clip;
    }

};
} // namespace

TEST_F(AnimationClipTransfer, AnEmptyClipIsLaidOutInTheFormatsOrderAndAlignment)
{
    AnimationClip& clip = NewClip();
    clip.SetName("Idle");
    std::vector<uint8_t> expected;
    PutString(expected, "Idle");
    // The name takes 4 bytes of length and 4 of text. Three flags and one byte of padding bring
    // the offset to 12, so the counts that follow start on a multiple of four.
    for (uint8_t flag : {0, 0, 1, 0}) // legacy, compressed, high quality, padding
        Put(expected, flag);
    for (int i = 0; i < 7; ++i) // six curve arrays and the compressed rotations
        Put<int32_t>(expected, 0);
    Put(expected, 60.0f);
    Put<int32_t>(expected, 0);
    // The centre and the extent of the bounds, three floats each.
    for (int i = 0; i < 6; ++i)
        Put(expected, 0.0f);
    Put<uint32_t>(expected, 0); // m_MuscleClipSize
    PutDefaultMuscleClip(expected);
    Put<int32_t>(expected, 0); // generic bindings
    Put<int32_t>(expected, 0); // reference curve mapping
    Put<int32_t>(expected, 0); // events
    EXPECT_EQ(WriteObject(clip), expected);
    // Writing has a side effect on the clip: it gains a default constant. HasMuscleClip still
    // answers false because the stored size is 0, while GetClipLength takes its 1.0 from that
    // constant, where a fresh clip without one gives 0.
    ASSERT_NE(clip.m_MuscleClip, nullptr) << "the default constant written stays with the clip";
    EXPECT_FALSE(clip.HasMuscleClip()) << "with size 0 it does not count";
    EXPECT_EQ(clip.GetClipLength(), 1.0f) << "the blob's values are read whenever it is there";
}

TEST_F(AnimationClipTransfer, AFloatCurveIsLaidOutFieldByField)
{
    AnimationClip& clip = NewClip();
    // Without a class the curve must store -1, which the end of the test reads back as null.
    clip.m_FloatCurves.push_back(MakeFloatCurve("m_Alpha", nullptr));
    clip.m_FloatCurves.back().script = PPtr<VurdelScript>(9);
    const std::vector<uint8_t> written = WriteObject(clip);
    std::vector<uint8_t> curve;
    Put<int32_t>(curve, 1); // one curve
    Put<int32_t>(curve, 1); // of one key
    for (float v : {0.0f, 1.0f, 0.0f, 0.5f})
        Put(curve, v);
    Put<int32_t>(curve, 2); // pre- and post-infinity, rotation order
    Put<int32_t>(curve, 2);
    Put<int32_t>(curve, 4);
    PutString(curve, "m_Alpha");
    PutString(curve, "Body");
    Put<int32_t>(curve, -1); // no class
    PutReference(curve, 9);
    // The float curves follow the name (4 + 0 bytes), the flags (4) and five empty arrays.
    const size_t at = 4 + 4 + 5 * 4;
    // Here the offset is 4 + 4 + 20 = 28. The size has to be checked before the slice is taken, or
    // the iterators below could run past the end of the data.
    ASSERT_GE(written.size(), at + curve.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + at, written.begin() + at + curve.size()), curve);
    AnimationClip& read = NewClip();
    ReadObject<StreamReadTransfer>(read, written);
    ASSERT_EQ(read.m_FloatCurves.size(), 1u);
    EXPECT_EQ(read.m_FloatCurves[0].classID, nullptr) << "-1 reads back as no class";
}

TEST_F(AnimationClipTransfer, AWrittenClipReadsBackByteForByteThroughEveryReader)
{
    AnimationClip& clip = NewFullClip();
    const std::vector<uint8_t> written = WriteObject(clip);

    AnimationClip& native = NewClip();
    // The reader returns how many bytes it consumed. Comparing that with the size catches a field
    // that is skipped at the end, which the fields alone might not show.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(native, written), written.size());
    // Writing the copy again compares every stored field at once, so a field added to the format
    // is covered here as soon as NewFullClip fills it.
    EXPECT_EQ(WriteObject(native), written);
    EXPECT_STREQ(native.m_Events[0].functionName.c_str(), "Step");
    EXPECT_EQ(native.m_PPtrCurves[0].curve[2].value.GetInstanceID(), 102);

    // The same clip with the bytes of its values swapped, as data from a platform of the other
    // byte order would be.
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&clip](SwappingWriteTransfer& writer) { clip.Transfer(writer); });
    AnimationClip& fromSwapped = NewClip();
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(fromSwapped, swapped), swapped.size());
    EXPECT_EQ(WriteObject(fromSwapped), written);

    TypeTree tree;
    BuildObjectTree(tree, clip);
    AnimationClip& byTree = NewClip();
    EXPECT_EQ(ReadObjectByTree(byTree, tree, written), written.size());
    EXPECT_EQ(WriteObject(byTree), written);

    // The tree describes fields, not byte order, so the one built above serves the swapped data
    // too; the flag tells the reader to swap.
    AnimationClip& byTreeSwapped = NewClip();
    ReadObjectByTree(byTreeSwapped, tree, swapped, kTransferSwapEndianness);
    EXPECT_EQ(WriteObject(byTreeSwapped), written);
}

TEST_F(AnimationClipTransfer, TheTypeTreeHasTheFormatsFieldsTypesAndFlags)
{
    AnimationClip& clip = NewClip();
    TypeTree tree;
    BuildObjectTree(tree, clip);
    const TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.Type(), "AnimationClip");
    // A change of the clip's version has to be made here as well, and the structs of older layouts
    // below show what its conversions must still accept.
    EXPECT_EQ(root.GetNode().m_Version, 6);
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };
    const Field fields[] = {
        {"m_Name", "string", kMetaFlagHidden},
        {"m_Legacy", "bool", 0},
        {"m_Compressed", "bool", 0x10},
        {"m_UseHighQualityCurve", "bool", 0x10 | kMetaFlagAlignBytes},
        {"m_RotationCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_CompressedRotationCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_EulerCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_PositionCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_ScaleCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_FloatCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_PPtrCurves", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
        {"m_SampleRate", "float", 0},
        {"m_WrapMode", "int", 0},
        {"m_Bounds", "AABB", 0},
        {"m_MuscleClipSize", "unsigned int", 0},
        {"m_MuscleClip", "ClipMuscleConstant", 0},
        {"m_ClipBindingConstant", "AnimationClipBindingConstant", kMetaFlagAnyChildAlignsBytes},
        {"m_Events", "vector", kMetaFlagHidden | kMetaFlagAlignBytes},
    };
    // The table and the children are walked in step, so a missing, added or moved field fails at
    // the first place where the two differ.
    TypeTreeCursor child = root.FirstChild();
    for (const Field& field : fields)
    {
        ASSERT_TRUE(child.IsValid()) << field.name;
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.Type(), field.type) << field.name;
        // A container carries its padding on its "Array".
        const bool container = std::strcmp(field.type, "vector") == 0;
        // For a vector the alignment flag is removed from the expected flags of the field itself
        // and looked for on its first child instead.
        const uint32_t own = container ? field.metaFlags & ~kMetaFlagAlignBytes : field.metaFlags;
        // The flag saying that some child aligns is masked off on both sides, so it takes no part
        // in the comparison.
        EXPECT_EQ(child.GetNode().m_MetaFlags & ~kMetaFlagAnyChildAlignsBytes, own & ~kMetaFlagAnyChildAlignsBytes) << field.name;
        if (container)
            EXPECT_EQ(child.FirstChild().GetNode().m_MetaFlags & kMetaFlagAlignBytes, field.metaFlags & kMetaFlagAlignBytes) << field.name;
        child = child.Next();
    }
    // After the last row no child may be left, so a new field at the end needs a row of its own.
    EXPECT_FALSE(child.IsValid());
}

TEST_F(AnimationClipTransfer, ACompressedClipStoresItsRotationsCompressedUnlessTheOptionLeavesThemOut)
{
    AnimationClip& clip = NewFullClip();
    // With this flag the rotations go into m_CompressedRotationCurves, and reading has to turn
    // them back into ordinary curves.
    clip.m_Compressed = true;
    const std::vector<uint8_t> written = WriteObject(clip);
    AnimationClip& read = NewClip();
    ReadObject<StreamReadTransfer>(read, written);
    ASSERT_EQ(read.m_RotationCurves.size(), 1u) << "decompressed on reading";
    EXPECT_STREQ(read.m_RotationCurves[0].path.c_str(), "Root/Spine");
    EXPECT_EQ(read.m_RotationCurves[0].curve.GetKeyCount(), 2u);
    EXPECT_EQ(clip.m_RotationCurves.size(), 1u) << "the writer leaves the clip's own curves alone";

    const std::vector<uint8_t> omitted = WriteObject(clip, kTransferOmitCompressedRotations);
    // The name ("Slow"), the flags, then an empty m_RotationCurves and straight on to the Euler curves.
    const size_t at = 8 + 4;
    // Both start at -1, a value no count has, so the 0 and the 1 expected below must come from the
    // data.
    int32_t rotationCount = -1, eulerCount = -1;
    std::memcpy(&rotationCount, omitted.data() + at, 4);
    std::memcpy(&eulerCount, omitted.data() + at + 4, 4);
    EXPECT_EQ(rotationCount, 0);
    // The Euler count follows directly, 4 bytes after the rotation count. Had an empty compressed
    // array been written, its 0 would stand here.
    EXPECT_EQ(eulerCount, 1);
    AnimationClip& withoutRotations = NewClip();
    // The option changes the layout, so the reader needs the same one as the writer; otherwise it
    // would take the Euler curves for the compressed rotations.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(withoutRotations, omitted, kTransferOmitCompressedRotations), omitted.size());
    EXPECT_TRUE(withoutRotations.m_RotationCurves.empty());

    TypeTree tree;
    BuildObjectTree(tree, clip, kTransferOmitCompressedRotations);
    EXPECT_FALSE(HasChild(tree.Root(), "m_CompressedRotationCurves"));
    EXPECT_TRUE(HasChild(tree.Root(), "m_RotationCurves"));
}

namespace
{
// The fields of a version 4 clip its conversion reads.
struct StoredClipV4
{
    dynamic_array<FloatCurve> floatCurves{kMemTempAlloc};
    // Kept as a member so that a test can store the same curves under another version and see that
    // the renaming depends on it.
    int32_t version = 4;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        core::string name("Old", kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(floatCurves, "m_FloatCurves");
    }
};

// Version 5 kept the legacy choice as an animation type.
struct StoredClipV5
{
    int32_t animationType = 0;
    // When false the field is absent from both the layout and the data, which differs from a
    // stored 0.
    bool storeType = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        if (storeType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};
} // namespace

// Of the four curves only the first and the last are renamed. The second belongs to another class
// and the third ends in a capital W, so the match is on the class and the exact, case-sensitive
// name.
TEST_F(AnimationClipTransfer, Version4MotionCurvesOfTheAnimatorReadAsRootCurves)
{
    StoredClipV4 stored;
    stored.floatCurves.push_back(MakeFloatCurve("MotionQ.w", &NativeType::Animator));
    stored.floatCurves.push_back(MakeFloatCurve("MotionQ.w", &NativeType::Renderer));
    stored.floatCurves.push_back(MakeFloatCurve("MotionQ.W", &NativeType::Animator));
    stored.floatCurves.push_back(MakeFloatCurve("MotionT.x", &NativeType::Animator));
    AnimationClip& clip = NewClip();
    ReadObjectUnderStoredLayout(clip, stored);
    ASSERT_EQ(clip.m_FloatCurves.size(), 4u);
    EXPECT_STREQ(clip.m_FloatCurves[0].attribute.c_str(), "RootQ.w");
    EXPECT_STREQ(clip.m_FloatCurves[1].attribute.c_str(), "MotionQ.w");
    EXPECT_STREQ(clip.m_FloatCurves[2].attribute.c_str(), "MotionQ.W");
    EXPECT_STREQ(clip.m_FloatCurves[3].attribute.c_str(), "RootT.x");

    // The muscle name added next is recognised through this table, so it must exist before the
    // clip is read.
    gaitrix::HumanCurveNameTable::Build();
    stored.floatCurves.push_back(MakeFloatCurve("Spine Front-Back", &NativeType::Animator));
    AnimationClip& humanoid = NewClip();
    ReadObjectUnderStoredLayout(humanoid, stored);
    EXPECT_STREQ(humanoid.m_FloatCurves[0].attribute.c_str(), "MotionQ.w") << "a humanoid clip keeps its motion curves";

    stored.version = 6;
    AnimationClip& current = NewClip();
    ReadObjectUnderStoredLayout(current, stored);
    EXPECT_STREQ(current.m_FloatCurves[0].attribute.c_str(), "MotionQ.w") << "current data is not renamed";
}

TEST_F(AnimationClipTransfer, Version5ClipsAreLegacyExactlyForAnimationType1)
{
    struct Case
    {
        bool stored;
        int32_t type;
        bool legacy;
    };
    // A clip with no stored type counts as legacy, just like type 1, while type 2 does not.
    for (const Case& c : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 2, false}})
    {
        StoredClipV5 stored;
        stored.storeType = c.stored;
        stored.animationType = c.type;
        AnimationClip& clip = NewClip();
        // Starts from the opposite of the expected answer, so the test passes only if the read
        // really sets the flag.
        clip.m_Legacy = !c.legacy;
        ReadObjectUnderStoredLayout(clip, stored);
        EXPECT_EQ(clip.IsLegacy(), c.legacy) << c.stored << " " << c.type;
    }
}

TEST_F(AnimationClipTransfer, TheRemapVisitsScriptsKeysBindingsMappingAndEventsInOrder)
{
    AnimationClip& clip = NewFullClip();
    const auto visits = RemapObject(clip);
    // Pairs each reference with the flags of its visit, in the order of the fields: the script of
    // the float curve, three sprite keys and their script, the binding, the mapping and the event.
    // Only the binding and the mapping are visited with 0.
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {
        {77, 1}, {100, 1}, {101, 1}, {102, 1}, {200, 1}, {300, 0}, {400, 0}, {500, 1},
    };
    EXPECT_EQ(visits, expected);
    // This time each visited reference is replaced by 9; the first sprite key and the event, near
    // the two ends of the walk, are checked.
    RemapObject(clip, true, 9);
    EXPECT_EQ(clip.m_PPtrCurves[0].curve[0].value.GetInstanceID(), 9);
    EXPECT_EQ(clip.m_Events[0].objectReferenceParameter.GetInstanceID(), 9);
}

TEST_F(AnimationClipTransfer, AClassIDNoClassHasSurvivesAReadAndAWrite)
{
    AnimationClip& clip = NewClip();
    // The registry hands out a placeholder for a number that no class has, so the curve can carry
    // 123456 through a read and a write instead of falling back to no class.
    clip.m_FloatCurves.push_back(MakeFloatCurve("x", TypeRegistry::Get().GetTypeByClassIDOrPlaceholder(123456)));
    const std::vector<uint8_t> written = WriteObject(clip);
    AnimationClip& read = NewClip();
    ReadObject<StreamReadTransfer>(read, written);
    ASSERT_NE(read.m_FloatCurves[0].classID, nullptr);
    EXPECT_EQ(read.m_FloatCurves[0].classID->classID, 123456);
    EXPECT_EQ(WriteObject(read), written);
}

TEST_F(AnimationClipTransfer, ATruncatedClipReadsWithoutACrash)
{
    const std::vector<uint8_t> written = WriteObject(NewFullClip());
    CapturedLog log;
    // The cuts fall before any data, inside the 4-byte length of the name, somewhere in the middle
    // and one byte before the end.
    for (size_t size : {size_t(0), size_t(3), written.size() / 3, written.size() - 1})
    {
        AnimationClip& read = NewClip();
        const std::vector<uint8_t> cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(size));
        ReadObject<StreamReadTransfer>(read, cut);
        // The bytes are in native order, so this reader sees swapped counts: a name length of 4
        // becomes 0x04000000, far more than the data holds. It also reads into a clip the first
        // read has partly filled.
        ReadObject<SwappedStreamReadTransfer>(read, cut);
    }
}

namespace
{
// A binding of version 1, which stored the bound class itself.
struct StoredBindingV1
{
    const TypeRecord* classID = nullptr;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version sends the reader through the conversion, which has to derive typeID from the
        // class stored under "classID".
        transfer.SetVersion(1);
        uint32_t path = 5, attribute = 6;
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(classID, "classID");
        uint8_t customType = 26;
        transfer.Transfer(customType, "customType");
    }
};
} // namespace

TEST_F(AnimationClipTransfer, Version1BindingsTakeTheirClassIDFromTheStoredClass)
{
    struct Case
    {
        const TypeRecord* stored;
        int32_t typeID;
    };
    for (const Case& c : {Case{&NativeType::Renderer, NativeType::Renderer.classID}, Case{nullptr, -1}})
    {
        StoredBindingV1 stored;
        stored.classID = c.stored;
        GenericBinding binding;
        // Neither case expects 99, so a conversion that leaves the field untouched is noticed. A
        // null class must give -1.
        binding.typeID = 99;
        ReadUnderStoredLayout(stored, binding);
        EXPECT_EQ(binding.path, 5u);
        EXPECT_EQ(binding.attribute, 6u);
        EXPECT_EQ(binding.typeID, c.typeID);
        EXPECT_EQ(binding.customType, 26);
    }
}

namespace
{
// Older data named the compression flag "m_UseCompression".
struct StoredClipWithOldFlag
{
    bool useCompression = true;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This is the clip's current version, so it is the old field name and not the version that
        // has to lead to m_Compressed.
        transfer.SetVersion(6);
        transfer.Transfer(useCompression, "m_UseCompression");
    }
};
} // namespace

TEST_F(AnimationClipTransfer, TheOldCompressionFlagReadsIntoTheCurrentOne)
{
    StoredClipWithOldFlag stored;
    AnimationClip& clip = NewClip();
    TypeTree tree;
    // The tree takes the clip's type name but lists only the old field, so the read has to match
    // "m_UseCompression" by name.
    BuildTypeTree(tree, stored, "AnimationClip");
    const std::vector<uint8_t> bytes = Write(stored);
    ReadObjectByTree(clip, tree, bytes);
    // A new clip starts uncompressed, so true can only come from the stored field.
    EXPECT_TRUE(clip.m_Compressed);
}
